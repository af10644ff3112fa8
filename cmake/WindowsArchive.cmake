# What the Windows archive holds besides the programs, the README and the
# examples, so that it explains itself: the manual pages as HTML in manual/
# (typeset by groff from the same pages, cmake/ManualHtml.cmake), a short
# README-Windows.txt, run-examples.bat, which runs each example in a scratch
# copy, and the licence as LICENSE.txt; the text files with Windows' line
# ends.
set_property(GLOBAL PROPERTY geombatch_html_pages)

# Records the manual page `page` of `name` for the HTML pages, made once
# every page is known (each links to the others).
function(geombatch_install_html_page name page)
  set_property(GLOBAL APPEND PROPERTY geombatch_html_pages ${name})
  set_property(GLOBAL PROPERTY geombatch_html_page_${name} ${page})
endfunction()

# The HTML pages, the two texts and the licence; once every program has
# been added.
function(geombatch_install_windows_documents)
  set(folder ${CMAKE_BINARY_DIR}/windows)
  get_property(pages GLOBAL PROPERTY geombatch_html_pages)
  find_program(GEOMBATCH_GROFF groff)
  mark_as_advanced(GEOMBATCH_GROFF)
  if(NOT GEOMBATCH_GROFF)
    message(WARNING "groff not found: the Windows archive gets no manual pages (Debian: groff)")
    set(pages)
  endif()
  set(outputs)
  foreach(name ${pages})
    get_property(page GLOBAL PROPERTY geombatch_html_page_${name})
    set(html ${folder}/manual/${name}.html)
    add_custom_command(OUTPUT ${html}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${GEOMBATCH_GROFF} -DPAGE=${page} -DOUTPUT=${html}
              "-DPAGES=${pages}" -P ${PROJECT_SOURCE_DIR}/cmake/ManualHtml.cmake
      DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/ManualHtml.cmake
      VERBATIM)
    list(APPEND outputs ${html})
  endforeach()
  add_custom_target(html_manual_pages ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION manual)

  # The lines made from the list of programs, with Windows' line ends
  # between them (configure_file's NEWLINE_STYLE converts the template's).
  get_property(names GLOBAL PROPERTY geombatch_program_names)
  set(programs)
  set(runs)
  foreach(name ${names})
    geombatch_program_input(${name} input)
    geombatch_page_summary(${name} summary)
    string(REPLACE "\\-" "-" summary "${summary}")
    list(APPEND programs "  ${name}.exe (reads ${input})\r\n      ${summary}")
    list(APPEND runs "call :program ${name} ${input}")
  endforeach()
  list(JOIN programs "\r\n" GEOMBATCH_WINDOWS_PROGRAMS)
  list(JOIN runs "\r\n" GEOMBATCH_EXAMPLE_RUNS)
  foreach(text README-Windows.txt run-examples.bat)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${text}.in ${folder}/${text} @ONLY
      NEWLINE_STYLE CRLF)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${folder}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${folder}/README-Windows.txt ${folder}/run-examples.bat ${folder}/LICENSE.txt
    DESTINATION .)
endfunction()
