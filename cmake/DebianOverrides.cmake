# Run by CPack while it stages the Debian package (CPACK_INSTALL_SCRIPTS,
# cmake/Packaging.cmake), never by `cmake --install`: the lintian overrides
# concern the package alone, so only the package carries them.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_GEOMBATCH_LINTIAN_OVERRIDES)
  return()
endif()
set(folder "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${CPACK_GEOMBATCH_LINTIAN_OVERRIDES}" "${folder}/${CPACK_PACKAGE_NAME}")
