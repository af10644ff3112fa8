# Packages made by `cpack` in a build directory, into its package/ folder:
# on Linux a Debian package and its debug-symbols package
# (cmake/DebianDebugSymbols.cmake), on Windows a zip archive. Both hold what
# `cmake --install` installs (cmake/Install.cmake), the Debian package also
# its lintian overrides (cmake/DebianOverrides.cmake).
set(CPACK_PACKAGE_NAME geombatch)
set(CPACK_PACKAGE_VENDOR "The geombatch project")
set(CPACK_PACKAGE_CONTACT "${GEOMBATCH_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch programs for plane-geometry exercises")
set(CPACK_PACKAGE_DESCRIPTION
  "Three batch programs, each started without arguments in a directory that\n"
  "holds its input file: polyarea (the area of a polygon), segcross (where\n"
  "two segments meet) and crossarea (the area from three integer points).\n"
  "Each writes one line to ${GEOMBATCH_RESULT_FILE} and exits with 0, or stops with a\n"
  "numbered run-time error that is also its exit code. The results are the\n"
  "same bytes on every platform.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The programs stripped of symbols and debug information: by CPack in the
# zip archive, by cmake/DebianDebugSymbols.cmake in the Debian package.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependency line is computed from the programs: none for the static
  # programs, the shared libraries it links for a dynamic build.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # geombatch-pack, geombatch-compare and geombatch-report-line are Python 3
  # programs; groff typesets the statements of the packages, binutils read the
  # programs for geombatch-report-line, bubblewrap is the sandbox of the
  # student's runs of geombatch-compare.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "groff, binutils, bubblewrap")
  # geombatch-pack compiles the checker of a CMS task (--checker).
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS g++)
  # The lintian overrides go into the package alone.
  set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianOverrides.cmake)
  set(CPACK_GEOMBATCH_LINTIAN_OVERRIDES ${GEOMBATCH_LINTIAN_OVERRIDES})
  # The debug-symbols package beside it: the package's programs are split
  # into stripped programs and their debug files before it is made.
  if(NOT EMSCRIPTEN)
    set(CPACK_STRIP_FILES OFF)
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianDebugSymbols.cmake)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianDebugSymbols.cmake)
    set(CPACK_GEOMBATCH_DEBUG_SYMBOLS ON)
    set(CPACK_GEOMBATCH_OBJCOPY ${CMAKE_OBJCOPY})
    set(CPACK_GEOMBATCH_READELF ${CMAKE_READELF})
    set(CPACK_GEOMBATCH_STRIP ${CMAKE_STRIP})
  endif()
endif()

include(CPack)
