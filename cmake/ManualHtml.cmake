# Typesets a manual page as HTML for the Windows archive, run as
#   cmake -DGROFF=... -DPAGE=NAME.1 -DOUTPUT=NAME.html -DPAGES="a;b;..." -P ManualHtml.cmake
# groff's HTML, without its time stamp (the same bytes on every build), and
# with each reference NAME(1) to a page of PAGES made a link to NAME.html
# beside it.
execute_process(COMMAND ${GROFF} -Thtml -man ${PAGE}
  OUTPUT_VARIABLE html ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR errors)
  message(FATAL_ERROR "groff -Thtml ${PAGE}: ${errors}")
endif()
string(REGEX REPLACE "<!-- CreationDate: [^\n]*-->\n" "" html "${html}")
foreach(name ${PAGES})
  string(REPLACE "<b>${name}</b>(1)" "<a href=\"${name}.html\"><b>${name}</b>(1)</a>" html "${html}")
endforeach()
file(WRITE ${OUTPUT} "${html}")
