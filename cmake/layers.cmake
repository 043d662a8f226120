# Include roots that keep the layers apart.
#
# Every file names a header by its layer's folder ("sim/world.h",
# "store/surface_file.h"). Each layer's target gets an include root of its
# own in the build tree, a folder that holds one link, <layer> -> src/<layer>.
# Linking a lower layer brings that layer's root along, so a target reaches
# its own headers and those of the layers beneath it, and a header of any
# other layer is not found: a lower layer cannot include a higher one.
# tests/layers checks this for every layer.

# Gives target the include root of src/<layer>, with scope PUBLIC for a
# library whose headers its callers use, PRIVATE for a program.
function(qv_layer_headers target layer scope)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
