// A software model of the x87 80-bit extended format, bit for bit as the x87
// unit computes under precision control 64 bits, rounding to nearest (ties
// to even) and every exception masked: each operation returns the result the
// unit delivers and adds the exception flags it raises to `flags` (the bits
// of the x87 status word). Nothing here stops the program or touches the
// hardware floating-point unit; only integer arithmetic is used.
//
// Operands are stored forms (`ExtendedBits`). Encodings the x87 refuses
// (an exponent other than 0 with the integer bit clear: unnormals, pseudo-
// infinities, pseudo-NaNs) are invalid operands; pseudo-denormals count as
// denormals. No operation produces either kind; the differential test
// (tests/softfloat_diff_test.cpp) checks them apart from the valid ones.
//
// NaNs follow the x87: an invalid operation gives the real indefinite
// (sign set, exponent 0x7FFF, significand 0xC000000000000000); a NaN
// operand is passed on quieted, a signalling one raising invalid; of two
// NaNs a quiet one wins over a signalling one, else the larger significand,
// else the one with the clear sign.
//
// Only 64-bit integer arithmetic is used; the few 128-bit steps go through
// common/wide_integer.h, which has a form for targets without a 128-bit
// integer type.
#pragma once

#include "common/extended_bits.h"

#include <cstdint>

// The exception flags, at their places in the x87 status word.
constexpr uint8_t sf80FlagInvalid = 0x01;
constexpr uint8_t sf80FlagDenormal = 0x02;
constexpr uint8_t sf80FlagDivideByZero = 0x04;
constexpr uint8_t sf80FlagOverflow = 0x08;
constexpr uint8_t sf80FlagUnderflow = 0x10;
constexpr uint8_t sf80FlagInexact = 0x20;

// The real indefinite, the x87 default NaN.
constexpr ExtendedBits sf80DefaultNan = {0xFFFF, 0xC000000000000000u};

ExtendedBits sf80Add(ExtendedBits a, ExtendedBits b, uint8_t& flags);
ExtendedBits sf80Sub(ExtendedBits a, ExtendedBits b, uint8_t& flags);
ExtendedBits sf80Mul(ExtendedBits a, ExtendedBits b, uint8_t& flags);
ExtendedBits sf80Div(ExtendedBits a, ExtendedBits b, uint8_t& flags);
// Sign changes only (fchs, fabs): no flags, NaNs included.
ExtendedBits sf80Neg(ExtendedBits a);
ExtendedBits sf80Abs(ExtendedBits a);

// The quiet comparison (fucomi): a NaN operand makes it unordered, and only
// a signalling NaN raises invalid.
enum Sf80Order : uint8_t { sf80Less, sf80Equal, sf80Greater, sf80Unordered };
Sf80Order sf80Compare(ExtendedBits a, ExtendedBits b, uint8_t& flags);

// Exact conversions in (fild, fld of a 64-bit real). A double is passed as
// its bit pattern; a signalling NaN raises invalid and comes out quiet, a
// subnormal one raises denormal.
ExtendedBits sf80FromInt32(int32_t value);
ExtendedBits sf80FromInt64(int64_t value);
ExtendedBits sf80FromDoubleBits(uint64_t bits, uint8_t& flags);

// The store into a 64-bit real (fstp m64): rounded to nearest even, to a
// subnormal or zero below the double range, to infinity with overflow
// (and inexact) above it. Returns the bit pattern.
uint64_t sf80ToDoubleBits(ExtendedBits a, uint8_t& flags);

// The store into a 64-bit integer (fistp m64), rounded to nearest even; a
// NaN, an infinity or a value out of range raises invalid and gives the
// integer indefinite 0x8000000000000000.
int64_t sf80RoundToInt64(ExtendedBits a, uint8_t& flags);
