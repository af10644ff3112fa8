# The exit-status text that the programs' manual pages share
# (docs/exit-status.1.in), in its parts: geombatch_exit_status_texts sets
# EXIT_STATUS_REPORT (the report line and what it says), EXIT_STATUS_INPUT
# (the numbers of the input file) and EXIT_STATUS_RESULT (those of the
# result file and of the processor's stops) in the caller's scope, where the
# configuration of a page (cmake/Install.cmake) puts each in place of its
# @NAME@.

set(GEOMBATCH_EXIT_STATUS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../docs/exit-status.1.in)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${GEOMBATCH_EXIT_STATUS_SOURCE})

# The texts for a program that reads `input`.
macro(geombatch_exit_status_texts input)
  set(INPUT ${input})
  set(RESULT ${GEOMBATCH_RESULT_FILE})
  file(READ ${GEOMBATCH_EXIT_STATUS_SOURCE} exit_status_rest)
  string(CONFIGURE "${exit_status_rest}" exit_status_rest @ONLY)
  # Each part runs from its heading line to the next heading or the end.
  set(exit_status_heading ".\\\" part: ")
  foreach(part REPORT INPUT RESULT)
    string(FIND "${exit_status_rest}" "${exit_status_heading}${part}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "docs/exit-status.1.in: no part ${part}")
    endif()
    string(LENGTH "${exit_status_heading}${part}\n" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${exit_status_rest}" ${at} -1 exit_status_rest)
    string(FIND "${exit_status_rest}" "${exit_status_heading}" end)
    string(SUBSTRING "${exit_status_rest}" 0 ${end} exit_status_part)
    string(REGEX REPLACE "\n$" "" EXIT_STATUS_${part} "${exit_status_part}")
  endforeach()
endmacro()
