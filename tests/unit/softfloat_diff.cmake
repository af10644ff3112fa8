# The software model of the extended format against the x87 unit, bit for
# bit (results and exception flags); only where the unit is there to compare
# with. The CTest run draws 10^5 cases per operation; the long run sets
# GEOMBATCH_SOFTFLOAT_DIFF_COUNT (and optionally _THREADS, _SEED), see the
# test source.
if(GEOMBATCH_HAVE_X87_LONG_DOUBLE AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  find_package(Threads REQUIRED)
  geombatch_unit_test(softfloat_diff_test ${CMAKE_CURRENT_SOURCE_DIR}/softfloat_diff_test.cpp)
  target_link_libraries(softfloat_diff_test PRIVATE Threads::Threads)
endif()
