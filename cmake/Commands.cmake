# The commands installed around the programs, outside Windows and
# WebAssembly, each with its manual page:
#   - geombatch-report-line, tools/report_line.py as it is: the source line
#     of a run-time error report, for the stripped programs of the Debian
#     package through its debug-symbols package;
#   - geombatch-examples, examples/run.sh with the installation's manifest
#     filled in: the installed programs on the installed examples.
function(geombatch_install_commands)
  if(WIN32 OR EMSCRIPTEN)
    return()
  endif()
  install(PROGRAMS tools/report_line.py DESTINATION ${GEOMBATCH_PROGRAM_DESTINATION}
    RENAME geombatch-report-line)
  geombatch_manual_page(geombatch-report-line ${PROJECT_SOURCE_DIR}/tools/geombatch-report-line.1.in)

  set(script ${PROJECT_SOURCE_DIR}/examples/run.sh)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(READ ${script} text)
  file(RELATIVE_PATH manifest /prefix/${GEOMBATCH_PROGRAM_DESTINATION}
    /prefix/${GEOMBATCH_SHARE_DESTINATION}/programs.txt)
  string(REPLACE "\ninstalled_manifest=\n" "\ninstalled_manifest=${manifest}\n" installed "${text}")
  if(installed STREQUAL text)
    message(FATAL_ERROR "examples/run.sh: no line 'installed_manifest=' to fill in")
  endif()
  set(command ${CMAKE_BINARY_DIR}/commands/geombatch-examples)
  file(CONFIGURE OUTPUT ${command} CONTENT "${installed}" @ONLY)
  install(PROGRAMS ${command} DESTINATION ${GEOMBATCH_PROGRAM_DESTINATION})
  geombatch_manual_page(geombatch-examples ${PROJECT_SOURCE_DIR}/docs/geombatch-examples.1.in)
endfunction()
