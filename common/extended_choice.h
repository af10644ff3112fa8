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

// Every operation must round as the format says: a compiler told that it may
// reassociate, drop signed zeros, assume no infinities or NaNs, or take
// reciprocals gives other results without a word, and the start-up code of
// -ffast-math flushes tiny values to zero. Each flag the compiler announces
// stops the build, naming the flag to drop.
#if defined(__FAST_MATH__)
#error "-ffast-math (or -Ofast) breaks the exact arithmetic of the results: drop it"
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "-ffinite-math-only breaks the exact arithmetic of the results: drop it"
#elif defined(__NO_SIGNED_ZEROS__)
#error "-fno-signed-zeros (or -funsafe-math-optimizations) breaks exact arithmetic: drop it"
#elif defined(__RECIPROCAL_MATH__) || defined(__ASSOCIATIVE_MATH__)
#error "-freciprocal-math or -fassociative-math breaks the exact arithmetic: drop it"
#elif defined(__GCC_IEC_559) && __GCC_IEC_559 == 0
#error "a flag of the -ffast-math family gave up IEEE 754 arithmetic (__GCC_IEC_559 is 0): drop it"
#endif
