# Run by CPack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS,
# cmake/Packaging.cmake): makes the debug-symbols package beside it,
# NAME-dbgsym_VERSION_ARCH.deb, as Debian's own tools do. The package holds
# stripped programs; for each program of the build's manifest (both forms),
# the debug information and the symbols that strip took away go to
# /usr/lib/debug/.build-id/XX/YYYY.debug, XXYYYY being the build id that the
# stripped program still carries, where debuggers and geombatch-report-line
# look for them. It depends on exactly the version of the package it
# serves, whose documents it shares.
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

# The fields of the package the symbols serve.
list(FILTER CPACK_PACKAGE_FILES INCLUDE REGEX "\\.deb$")
if(NOT CPACK_PACKAGE_FILES MATCHES "^[^;]+$")
  fail("not one Debian package made: '${CPACK_PACKAGE_FILES}'")
endif()
foreach(field Package Version Architecture Maintainer)
  run(${field} dpkg-deb --field ${CPACK_PACKAGE_FILES} ${field})
endforeach()
set(name ${Package}-dbgsym)

# The programs of the build, unstripped: "program NAME INPUT PATH" and
# "stdio NAME PATH" in its manifest.
file(STRINGS ${CPACK_GEOMBATCH_MANIFEST} lines REGEX "^(program|stdio) ")
set(root ${CPACK_TOPLEVEL_DIRECTORY}/${name})
file(REMOVE_RECURSE ${root})
set(ids)
foreach(line ${lines})
  string(REGEX REPLACE "^.* " "" program "${line}")
  run(notes ${CPACK_GEOMBATCH_READELF} -n ${program})
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    fail("${program} has no build id (link it with --build-id)")
  endif()
  set(debug usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
  list(APPEND ids ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
  get_filename_component(folder ${root}/${debug} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  run(ignored ${CPACK_GEOMBATCH_OBJCOPY} --only-keep-debug --compress-debug-sections=zlib
    ${program} ${root}/${debug})
  file(CHMOD ${root}/${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
# A debug package holds nothing but .debug files: its documents, the
# copyright notice among them, are those of the package it depends on.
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
list(JOIN ids " " ids)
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
set(deb ${CPACK_PACKAGE_DIRECTORY}/${name}_${Version}_${Architecture}.deb)
run(ignored dpkg-deb --root-owner-group --build ${root} ${deb})
message(STATUS "- package: ${deb} generated.")
