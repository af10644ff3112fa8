# Who holds the copyright, under which licence, and whom to write to. The
# licence is written once, in LICENSE; the Debian copyright file (in the
# machine-readable format) is made from it.
set(GEOMBATCH_CONTACT "The geombatch project <maintainers@geombatch.org>")

# Writes the Debian copyright file `out` from LICENSE and
# packaging/copyright.in: the licence's "Copyright (c) YEARS HOLDER" line
# gives the Copyright field, the text after it the licence paragraph (each
# line indented by one blank, an empty line as " .").
function(geombatch_copyright_file out)
  set(license ${PROJECT_SOURCE_DIR}/LICENSE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license})
  file(READ ${license} text)
  if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n+([^\n].*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE: no line 'Copyright (c) YEARS HOLDER' followed by the licence")
  endif()
  set(GEOMBATCH_COPYRIGHT "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\n\n" "\n.\n" body "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " body "${body}")
  set(GEOMBATCH_LICENSE_TEXT " ${body}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${out} @ONLY)
endfunction()
