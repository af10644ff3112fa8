# The debug-symbols package beside the Debian package,
# NAME-dbgsym_VERSION_ARCH.deb, made as Debian's own tools make one, by
# CPack in two steps (cmake/Packaging.cmake):
#   - before the package is made (CPACK_PRE_BUILD_SCRIPTS), each ELF file of
#     the staged package is split: its debug information and symbols go to
#     usr/lib/debug/.build-id/XX/YYYY.debug of the debug package, XXYYYY
#     being the build id that the file carries, where debuggers and
#     geombatch-report-line look for them; the file itself is stripped of
#     them (and of the compiler's .comment, as Debian strips it) and keeps
#     its build id;
#   - once the package is made (CPACK_POST_BUILD_SCRIPTS), the debug package
#     takes its name, version, architecture and maintainer, depends on
#     exactly that version and shares its documents: a debug package holds
#     nothing but .debug files.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_GEOMBATCH_DEBUG_SYMBOLS)
  return()
endif()

function(fail message)
  message(FATAL_ERROR "debug-symbols package: ${message}")
endfunction()

# Runs a command; its standard output in `out`, any failure fatal.
function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE error
    RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    fail("${command}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

set(root ${CPACK_TOPLEVEL_DIRECTORY}/dbgsym)
set(ids_file ${root}.build-ids)

# Splits every ELF file of the package staged in `staged`.
function(split_debug_information staged)
  file(REMOVE_RECURSE ${root})
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${staged}/*)
  set(ids)
  foreach(file ${files})
    if(IS_SYMLINK ${file})
      continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    run(notes ${CPACK_GEOMBATCH_READELF} -n ${file})
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
      fail("${file} has no build id (link it with --build-id)")
    endif()
    set(debug ${root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
    list(APPEND ids ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
    get_filename_component(folder ${debug} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    run(ignored ${CPACK_GEOMBATCH_OBJCOPY} --only-keep-debug --compress-debug-sections=zlib
      ${file} ${debug})
    file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    run(ignored ${CPACK_GEOMBATCH_STRIP} --remove-section=.comment ${file})
  endforeach()
  list(JOIN ids " " ids)
  file(WRITE ${ids_file} "${ids}")
endfunction()

# Makes the debug package from what split_debug_information left, beside
# the Debian package `deb`.
function(make_debug_package deb)
  foreach(field Package Version Architecture Maintainer)
    run(${field} dpkg-deb --field ${deb} ${field})
  endforeach()
  set(name ${Package}-dbgsym)
  file(MAKE_DIRECTORY ${root}/usr/share/doc)
  file(CREATE_LINK ${Package} ${root}/usr/share/doc/${name} SYMBOLIC)
  # md5sums and the installed size in KiB (each file rounded up, and one for
  # each folder and link), as dpkg counts it.
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT files)
  set(md5sums)
  set(size 0)
  foreach(file ${files})
    if(IS_DIRECTORY ${root}/${file} OR IS_SYMLINK ${root}/${file})
      math(EXPR size "${size} + 1")
      continue()
    endif()
    file(MD5 ${root}/${file} md5)
    string(APPEND md5sums "${md5}  ${file}\n")
    file(SIZE ${root}/${file} bytes)
    math(EXPR size "${size} + (${bytes} + 1023) / 1024")
  endforeach()
  file(READ ${ids_file} ids)
  file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")
  file(WRITE ${root}/DEBIAN/control "Package: ${name}
Source: ${Package}
Version: ${Version}
Auto-Built-Package: debug-symbols
Architecture: ${Architecture}
Maintainer: ${Maintainer}
Installed-Size: ${size}
Depends: ${Package} (= ${Version})
Section: debug
Priority: optional
Description: debug symbols for ${Package}
Build-Ids: ${ids}
")
  set(debug_deb ${CPACK_PACKAGE_DIRECTORY}/${name}_${Version}_${Architecture}.deb)
  run(ignored dpkg-deb --root-owner-group --build ${root} ${debug_deb})
  message(STATUS "- package: ${debug_deb} generated.")
endfunction()

if(CPACK_PACKAGE_FILES)
  list(FILTER CPACK_PACKAGE_FILES INCLUDE REGEX "\\.deb$")
  if(NOT CPACK_PACKAGE_FILES MATCHES "^[^;]+$")
    fail("not one Debian package made: '${CPACK_PACKAGE_FILES}'")
  endif()
  make_debug_package(${CPACK_PACKAGE_FILES})
else()
  split_debug_information(${CPACK_TEMPORARY_DIRECTORY})
endif()
