# Preprocesses `#include <HEADER>` with one layer's include path: each header
# in ALLOWED must be found, each in FORBIDDEN must be missing. Run as
# cmake -DSETTINGS=FILE -P include_check.cmake, FILE written by
# CMakeLists.txt beside it (LAYER, COMPILER, INCLUDE_DIRS, ALLOWED,
# FORBIDDEN, WORK).
include(${SETTINGS})
set(flags -std=c++20 -fPIC)
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND flags -I${dir})
endforeach()
set(source ${WORK}/${LAYER}_includes.cpp)

# code and text: the preprocessor's exit status and messages.
function(preprocess header code text)
  file(WRITE ${source} "#include <${header}>\n")
  execute_process(COMMAND ${COMPILER} ${flags} -E ${source} -o /dev/null
    RESULT_VARIABLE status ERROR_VARIABLE messages)
  set(${code} ${status} PARENT_SCOPE)
  set(${text} "${messages}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(header IN LISTS ALLOWED)
  preprocess(${header} code text)
  if(NOT code EQUAL 0)
    string(APPEND failures "\n${LAYER} cannot include <${header}>, which it uses:\n${text}")
  endif()
endforeach()
foreach(header IN LISTS FORBIDDEN)
  preprocess(${header} code text)
  # GCC: "world.h: No such file or directory"; clang: "'world.h' file not found".
  string(REPLACE "." "\\." pattern "${header}")
  if(code EQUAL 0 OR NOT text MATCHES "(${pattern}: No such file|'${pattern}' file not found)")
    string(APPEND failures "\n${LAYER} reaches <${header}>, outside the layers it may use:\n${text}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH ALLOWED reached)
list(LENGTH FORBIDDEN kept)
message(STATUS "${LAYER}: ${reached} parts reached, ${kept} kept out")
