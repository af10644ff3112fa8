// The 80-bit extended format: sign bit, 15-bit biased exponent, 64-bit
// significand with an explicit integer bit. Every floating-point operation of
// the system goes through the functions below, each rounded to nearest, ties
// to even. Where the processor has the format (x87) the type wraps the
// hardware `long double` and the functions are inline, so that a trapping
// instruction lies in the code that asked for the operation; elsewhere a
// software model stands behind the same interface and its stops are
// reported at the call.
//
// Invalid operation, division by zero and overflow (also the overflow of a
// store into a `Real`) stop the program with run-time errors 207, 200 and 205;
// underflow, denormal operands and inexact results pass silently.
//
// The interface, in either form:
//   Extended extFromBits(ExtendedBits bits);      ExtendedBits extToBits(Extended value);
//   Extended extFromInteger(Integer value);       Extended extFromReal(Real value);
//   Extended extFromUnsigned64(uint64_t value);   // exact: the significand has 64 bits
//   Real extToReal(Extended value);  // rounds to the nearest `Real`; beyond the
//                                    // largest `Real` stops with 205
//   int64_t extRoundToInt64(Extended value);      // ties to even, |value| < 2^63
//   Extended extAdd, extSub, extMul, extDiv(Extended a, Extended b);
//   Extended extNeg, extAbs(Extended value);
//   bool extEqual, extLess(Extended a, Extended b); // IEEE: +0 == -0, NaN unordered
//   bool extIsZero, extSignBit, extIsNan, extIsInfinite(Extended value);
//   int32_t extBinaryExponent(Extended value);    // finite non-zero: 2^b <= |v| < 2^(b+1)
//   void extInitUnit(uint16_t controlWord);       // reset, then precision, rounding
//                                                 // and which conditions stop
//   void restoreSystemFloatingPoint();            // the system's own mode, for
//                                                 // calls into the system
#pragma once

// Each form's header declares its form only where it is the one that
// common/extended_choice.h chooses, and nothing elsewhere.
#include "common/extended_bits.h"
#include "common/extended_soft.h"
#include "common/extended_x87.h"

#include <cstdint>

// The classes of a value, told by its stored form alone (no comparison, so
// never a stop), alike in either form.

constexpr uint16_t extExponentBits = 0x7FFF;
constexpr int32_t extExponentBias = 16383;

inline bool extIsNan(Extended value) {
    ExtendedBits bits = extToBits(value);
    return (bits.signExponent & extExponentBits) == extExponentBits && (bits.significand << 1) != 0;
}

inline bool extIsInfinite(Extended value) {
    ExtendedBits bits = extToBits(value);
    return (bits.signExponent & extExponentBits) == extExponentBits && (bits.significand << 1) == 0;
}

// Finite and not zero: 2^b <= |value| < 2^(b+1).
inline int32_t extBinaryExponent(Extended value) {
    ExtendedBits bits = extToBits(value);
    int32_t biased = bits.signExponent & extExponentBits;
    if (biased == 0)
        return 1 - extExponentBias - __builtin_clzll(bits.significand);
    return biased - extExponentBias;
}
