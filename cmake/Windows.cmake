# Windows builds: where the report's code addresses come from. A 32-bit
# program links at the fixed image base 0x00400000 without dynamic base and
# shows absolute addresses; a 64-bit one shows offsets from its image base,
# as on Linux. Either way the same input gives the same report on every run.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(GEOMBATCH_REPORT_BASE 0x00400000)
  add_link_options(-Wl,--image-base,${GEOMBATCH_REPORT_BASE} -Wl,--disable-dynamicbase)
else()
  set(GEOMBATCH_REPORT_BASE 0)
endif()
