# The software model of the extended format gives the digests recorded on
# x86-64 (where the differential test holds the same cases to the x87): on
# every platform, the cross builds included.
geombatch_unit_test(softfloat_digest_test ${CMAKE_CURRENT_SOURCE_DIR}/softfloat_digest_test.cpp)
