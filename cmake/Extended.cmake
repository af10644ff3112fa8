# Chooses how the extended format is provided: the x87 hardware where
# `long double` is the 80-bit format, the software model elsewhere or when
# GEOMBATCH_SOFT_EXTENDED is set. The rule itself is the one of
# common/extended_choice.h, which the sources follow; this check only asks
# it which form the target has.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR})
check_cxx_source_compiles("
#include \"common/extended_choice.h\"
#if defined(GEOMBATCH_SOFT_EXTENDED)
#error no x87 80-bit long double
#endif
int main() { return 0; }" GEOMBATCH_HAVE_X87_LONG_DOUBLE)
unset(CMAKE_REQUIRED_INCLUDES)

if(GEOMBATCH_HAVE_X87_LONG_DOUBLE AND NOT GEOMBATCH_SOFT_EXTENDED)
  set(GEOMBATCH_EXTENDED_IMPL x87)
else()
  set(GEOMBATCH_EXTENDED_IMPL soft)
endif()
message(STATUS "geombatch: extended arithmetic: ${GEOMBATCH_EXTENDED_IMPL}")
