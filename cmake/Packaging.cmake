# Packages made by `cpack` in a build directory, into its package/ folder:
# a Debian package on Linux, a zip archive on Windows. Both hold what
# `cmake --install` installs (cmake/Install.cmake).
set(CPACK_PACKAGE_NAME geombatch)
set(CPACK_PACKAGE_VENDOR "geombatch developers")
set(CPACK_PACKAGE_CONTACT "geombatch developers <dev@geombatch.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch programs for plane-geometry exercises")
set(CPACK_PACKAGE_DESCRIPTION
  "Three batch programs, each started without arguments in a directory that\n"
  "holds its input file: polyarea (the area of a polygon), segcross (where\n"
  "two segments meet) and crossarea (the area from three integer points).\n"
  "Each writes one line to output.sol and exits with 0, or stops with a\n"
  "numbered run-time error that is also its exit code. The results are the\n"
  "same bytes on every platform.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# Stripped of symbols and debug information. lintian still notes (at its
# info level, not a warning) the compiler's .comment section that strip keeps.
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
  # geombatch-pack and geombatch-compare are Python 3 programs; groff
  # typesets the statement of a CMS task.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS groff)
  # geombatch-pack compiles the checker of a CMS task (--checker).
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS g++)
endif()

include(CPack)
