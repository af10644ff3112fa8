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
