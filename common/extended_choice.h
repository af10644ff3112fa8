// Which form of the extended format a build uses: the x87 unit where
// `long double` is its 80-bit format (x86-64 and i686 with GCC or Clang,
// MinGW-w64 included), the software model everywhere else. Defining
// GEOMBATCH_SOFT_EXTENDED asks for the model even where the unit is there;
// this header defines it where there is no unit. The build's configure check
// (cmake/Extended.cmake) and a program built from its one-file source both
// take the choice from here.
#pragma once

#if !defined(GEOMBATCH_SOFT_EXTENDED) &&                                                           \
    !((defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64)
#define GEOMBATCH_SOFT_EXTENDED 1
#endif
