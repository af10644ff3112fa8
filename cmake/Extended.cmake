# Chooses how the extended format is provided: the x87 hardware where
# `long double` is the 80-bit format, the software model elsewhere or when
# GEOMBATCH_SOFT_EXTENDED is set.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#if !(defined(__x86_64__) || defined(__i386__))
#error no x87
#endif
static_assert(__LDBL_MANT_DIG__ == 64, \"not the 80-bit format\");
int main() { return 0; }" GEOMBATCH_HAVE_X87_LONG_DOUBLE)

if(GEOMBATCH_HAVE_X87_LONG_DOUBLE AND NOT GEOMBATCH_SOFT_EXTENDED)
  set(GEOMBATCH_EXTENDED_IMPL x87)
else()
  set(GEOMBATCH_EXTENDED_IMPL soft)
endif()
message(STATUS "geombatch: extended arithmetic: ${GEOMBATCH_EXTENDED_IMPL}")

# The software model needs 128-bit integers; a 32-bit target with the x87
# unit builds without the model (and without the tests that check it).
check_cxx_source_compiles("
unsigned __int128 wide = 1;
int main() { return static_cast<int>(wide >> 64); }" GEOMBATCH_HAVE_INT128)
if(GEOMBATCH_EXTENDED_IMPL STREQUAL "soft" OR GEOMBATCH_HAVE_INT128)
  set(GEOMBATCH_SOFTFLOAT_MODEL ON)
else()
  set(GEOMBATCH_SOFTFLOAT_MODEL OFF)
endif()
