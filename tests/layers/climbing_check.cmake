# Fails when a file under SOURCES includes a path that climbs out of its
# folder ("../render/renderer.h"), the one way around the include roots.
file(GLOB_RECURSE files ${SOURCES}/*.h ${SOURCES}/*.cpp ${SOURCES}/*.in)
set(offenders "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    string(APPEND offenders "\n${file}: ${line}")
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "includes that climb out of their folder:${offenders}")
endif()
