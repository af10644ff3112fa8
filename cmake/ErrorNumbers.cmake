# The numbers the programs stop with, read from the library's one table of
# them, common/error_numbers.h, for the page's scripts:
#
#   geombatch_error_numbers_js(HEADER OUT_VAR)
#
# sets OUT_VAR to a JavaScript object literal from each name to its number,
# as { errorInvalidNumber: 106, ... }. Included by web/CMakeLists.txt and by
# web/runner.cmake (a script), so it uses no project variables. A line
# that begins as a number's definition and is not in the one known form
# stops the build.
function(geombatch_error_numbers_js header out_var)
  file(STRINGS ${header} lines REGEX "^constexpr")
  set(entries "")
  foreach(line ${lines})
    if(NOT line MATCHES "^constexpr Integer ([A-Za-z0-9_]+) = ([0-9]+);$")
      message(FATAL_ERROR "${header}: not a number this reader knows: ${line}")
    endif()
    string(APPEND entries "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}, ")
  endforeach()
  if(entries STREQUAL "")
    message(FATAL_ERROR "${header}: no numbers found")
  endif()
  set(${out_var} "{ ${entries}}" PARENT_SCOPE)
endfunction()
