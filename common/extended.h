// The 80-bit extended format: sign bit, 15-bit biased exponent, 64-bit
// significand with an explicit integer bit. Every floating-point operation of
// the system goes through the functions below, each rounded to nearest, ties
// to even. Where the processor has the format (x87) the type wraps the
// hardware `long double`; elsewhere a software model stands behind the same
// interface.
//
// Invalid operation, division by zero and overflow (also the overflow of a
// store into a `Real`) stop the program with run-time errors 207, 200 and 205;
// underflow, denormal operands and inexact results pass silently.
#pragma once

#include "common/types.h"

#include <cstdint>

#if defined(GEOMBATCH_SOFT_EXTENDED)
struct Extended {
    uint64_t significand;
    uint16_t signExponent;
};
#elif defined(__x86_64__) || defined(__i386__)
static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the hardware extended type needs the x87 80-bit long double");
struct Extended {
    long double value;
};
#else
#error "no hardware extended format on this platform: configure with GEOMBATCH_SOFT_EXTENDED=ON"
#endif

// The stored form of a value: bit 15 of signExponent is the sign, bits 0-14
// the biased exponent (bias 16383); bit 63 of significand is the integer bit.
struct ExtendedBits {
    uint16_t signExponent;
    uint64_t significand;
};

Extended extFromBits(ExtendedBits bits);
ExtendedBits extToBits(Extended value);

Extended extFromInteger(Integer value);
Extended extFromInt64(int64_t value);
Extended extFromReal(Real value);
// Rounds to the nearest `Real`; a finite value beyond the largest `Real`
// stops the program with 205. Results below the `Real` range become
// subnormal or zero.
Real extToReal(Extended value);
// Rounds to an integer, ties to even; for magnitudes below 2^63.
int64_t extRoundToInt64(Extended value);

Extended extAdd(Extended a, Extended b);
Extended extSub(Extended a, Extended b);
Extended extMul(Extended a, Extended b);
Extended extDiv(Extended a, Extended b);
Extended extNeg(Extended value);
Extended extAbs(Extended value);

// IEEE comparisons: +0 equals -0, NaN is unordered (all false).
bool extEqual(Extended a, Extended b);
bool extLess(Extended a, Extended b);
bool extLessEqual(Extended a, Extended b);
bool extIsZero(Extended value);

bool extSignBit(Extended value);
bool extIsNan(Extended value);
bool extIsInfinite(Extended value);
// For a finite non-zero value: b with 2^b <= |value| < 2^(b+1).
int32_t extBinaryExponent(Extended value);

// Resets the arithmetic unit (no pending condition) and sets the control
// word: precision, rounding and which conditions stop the program.
void extInitUnit(uint16_t controlWord);
