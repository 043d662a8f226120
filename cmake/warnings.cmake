# The compiler warnings of the project's own code, set on each of its
# targets rather than for the whole tree, and -Werror with QV_WERROR.

# The warnings of one target.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 at -O3 (the Release build) takes an append to a vector that it
  # has just seen empty for a write past its end, in std::vector's own
  # insert, a false report; the sanitizer
  # builds and the fuzzer check those writes instead.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-stringop-overflow -Wno-array-bounds>)
  endif()
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qv_warnings on every target that compiles code in folder dir and the
# folders beneath it. Called once, after every folder has been added, so
# that a target added later cannot miss the warnings.
function(qv_warnings_everywhere dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      qv_warnings(${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    qv_warnings_everywhere(${folder})
  endforeach()
endfunction()
