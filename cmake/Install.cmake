# What `cmake --install` puts where. On Unix: the programs in bin/, a manual
# page for each in share/man/man1/ (compressed where gzip is found, as Debian
# wants it), and the README with its topics (docs/*.md), the example inputs, the copyright notice and the
# changelog in share/doc/geombatch/. On Windows the programs, the README and
# the examples sit side by side at the top of the tree, as a user unpacking
# the archive expects them, with what explains them there
# (cmake/WindowsArchive.cmake): the manual pages as HTML in manual/, a short
# README-Windows.txt, run-examples.bat and the licence.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Copyright.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Commands.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsArchive.cmake)
if(WIN32)
  set(GEOMBATCH_PROGRAM_DESTINATION .)
  set(GEOMBATCH_DOC_DESTINATION .)
else()
  set(GEOMBATCH_PROGRAM_DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(GEOMBATCH_DOC_DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# The tools' data (outside Windows and WebAssembly): the installed manifest,
# the Python modules, the page's drawing code.
set(GEOMBATCH_SHARE_DESTINATION ${CMAKE_INSTALL_DATADIR}/geombatch)
find_program(GEOMBATCH_GZIP gzip)
mark_as_advanced(GEOMBATCH_GZIP)

# Installs `file` (in the build tree) into `destination`, compressed with
# `gzip -9n` (no name, no time stamp: the same bytes on every build) where
# gzip is there. `target` is the build step that makes it.
function(geombatch_install_compressed target file destination)
  if(NOT GEOMBATCH_GZIP)
    install(FILES ${file} DESTINATION ${destination})
    return()
  endif()
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${GEOMBATCH_GZIP} -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()

# Installs the program `name` and, outside Windows, its manual page, which
# lives beside its source as name/name.1.in; the version is filled in. The
# page is made in every build (the packaging tool makes statements of it)
# and kept in the global property geombatch_page_NAME.
function(geombatch_install_program name)
  install(TARGETS ${name} RUNTIME DESTINATION ${GEOMBATCH_PROGRAM_DESTINATION})
  geombatch_manual_page(${name} ${PROJECT_SOURCE_DIR}/${name}/${name}.1.in)
  set_property(GLOBAL PROPERTY geombatch_page_${name} ${CMAKE_BINARY_DIR}/man/${name}.1)
endfunction()

# Makes the manual page man/NAME.1 of the build from `source` and installs
# it.
function(geombatch_manual_page name source)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  configure_file(${source} ${page} @ONLY)
  geombatch_install_page(${name} ${page})
endfunction()

# Installs the manual page `page` of `name`: outside Windows into
# share/man/man1/, on Windows as HTML (cmake/WindowsArchive.cmake).
function(geombatch_install_page name page)
  if(WIN32)
    geombatch_install_html_page(${name} ${page})
  else()
    geombatch_install_compressed(${name}_manual_page ${page} ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

# The one-line summary of the program `name`, from the NAME line of its
# manual page's source.
function(geombatch_page_summary name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${name}/${name}.1.in name_line REGEX "^${name} \\\\- ")
  if(NOT name_line MATCHES "^${name} \\\\- (.+)$")
    message(FATAL_ERROR "${name}/${name}.1.in: no NAME line '${name} \\- SUMMARY'")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Where an installed manual page of `name` is (compressed where gzip is).
function(geombatch_installed_page name out)
  set(page ${CMAKE_INSTALL_MANDIR}/man1/${name}.1)
  if(GEOMBATCH_GZIP)
    string(APPEND page .gz)
  endif()
  set(${out} ${page} PARENT_SCOPE)
endfunction()

# Installs the standard-streams form of the program `name`, which reads
# `input` in its file form, and its manual page: one template for the three
# forms (docs/program-stdio.1.in), which takes the program's one-line
# summary from the file form's page and refers to that page for everything
# the two forms share.
function(geombatch_install_stdio_program name input)
  install(TARGETS ${name}-stdio RUNTIME DESTINATION ${GEOMBATCH_PROGRAM_DESTINATION})
  geombatch_page_summary(${name} SUMMARY)
  set(NAME ${name})
  string(TOUPPER ${name} NAME_UPPER)
  set(INPUT ${input})
  set(RESULT ${GEOMBATCH_RESULT_FILE})
  set(page ${CMAKE_BINARY_DIR}/man/${name}-stdio.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/program-stdio.1.in ${page} @ONLY)
  geombatch_install_page(${name}-stdio ${page})
endfunction()

# The documents common to the whole system.
function(geombatch_install_documents)
  install(DIRECTORY examples/ DESTINATION ${GEOMBATCH_DOC_DESTINATION}/examples
    PATTERN run.sh EXCLUDE)
  install(FILES README.md DESTINATION ${GEOMBATCH_DOC_DESTINATION})
  # The topics the README links to, under the same relative names.
  file(GLOB topics ${PROJECT_SOURCE_DIR}/docs/*.md)
  install(FILES ${topics} DESTINATION ${GEOMBATCH_DOC_DESTINATION}/docs)
  if(WIN32)
    geombatch_install_windows_documents()
  else()
    geombatch_copyright_file(${CMAKE_BINARY_DIR}/packaging/copyright)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${GEOMBATCH_DOC_DESTINATION})
    # Debian looks for the changelog of a package of its own making under
    # this name; the first entry carries the project's version.
    file(STRINGS packaging/changelog heading LIMIT_COUNT 1)
    if(NOT heading MATCHES "^geombatch \\(${PROJECT_VERSION}\\) ")
      message(FATAL_ERROR "packaging/changelog: the first entry is not version ${PROJECT_VERSION}")
    endif()
    file(STRINGS packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
    string(FIND "${trailer}" " -- ${GEOMBATCH_CONTACT}  " signed)
    if(NOT signed EQUAL 0)
      message(FATAL_ERROR "packaging/changelog: the first entry is not signed by ${GEOMBATCH_CONTACT}")
    endif()
    configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)
    geombatch_install_compressed(changelog ${CMAKE_BINARY_DIR}/packaging/changelog
      ${GEOMBATCH_DOC_DESTINATION})
  endif()
  if(NOT WIN32 AND GEOMBATCH_STATIC)
    # Tells the Debian package checker that the static programs, every one
    # of the list in both forms, and the static tools are meant so (in the
    # package, under /usr).
    get_property(names GLOBAL PROPERTY geombatch_program_names)
    get_property(tools GLOBAL PROPERTY geombatch_static_tools)
    set(lines)
    foreach(name ${names})
      foreach(program ${name} ${name}-stdio)
        list(APPEND lines "${PROJECT_NAME}: statically-linked-binary [usr/${CMAKE_INSTALL_BINDIR}/${program}]")
      endforeach()
    endforeach()
    foreach(tool ${tools})
      list(APPEND lines "${PROJECT_NAME}: statically-linked-binary [usr/${CMAKE_INSTALL_BINDIR}/${tool}]")
    endforeach()
    list(SORT lines)
    list(JOIN lines "\n" GEOMBATCH_STATIC_OVERRIDES)
    # Only the Debian package carries them (cmake/DebianOverrides.cmake).
    set(overrides ${CMAKE_BINARY_DIR}/packaging/lintian-overrides)
    configure_file(packaging/lintian-overrides.in ${overrides} @ONLY)
    set(GEOMBATCH_LINTIAN_OVERRIDES ${overrides} PARENT_SCOPE)
  endif()
endfunction()
