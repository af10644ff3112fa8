// The extended format in software, for platforms without the x87 unit (or
// when GEOMBATCH_SOFT_EXTENDED is set): every operation is the softfloat80
// model, which computes what the x87 computes with every exception masked,
// and the conditions that the start-up control word 0x1332 leaves unmasked
// stop the program right here, as the hardware trap would: invalid operation
// (207) first, then division by zero (200), then overflow (205), also on the
// store into a `Real`. Underflow, denormal operands and inexact results pass.
#include "common/extended.h"

#include "common/runtime.h"
#include "common/softfloat80.h"

#include <bit>

namespace {

inline ExtendedBits bitsOf(Extended value) {
    return {value.signExponent, value.significand};
}

inline Extended extendedOf(ExtendedBits bits) {
    return {bits.significand, bits.signExponent};
}

// Inlined into each operation, so that the stop's address lies in it.
[[gnu::always_inline]] inline void settle(uint8_t flags) {
    if ((flags & (sf80FlagInvalid | sf80FlagDivideByZero | sf80FlagOverflow)) == 0)
        return;
    if ((flags & sf80FlagInvalid) != 0)
        runErrorAtCaller(errorInvalidOperation);
    if ((flags & sf80FlagDivideByZero) != 0)
        runErrorAtCaller(errorDivisionByZero);
    runErrorAtCaller(errorFloatOverflow);
}

[[gnu::always_inline]] inline Sf80Order compare(Extended a, Extended b) {
    uint8_t flags = 0;
    Sf80Order order = sf80Compare(bitsOf(a), bitsOf(b), flags);
    settle(flags);
    return order;
}

using Sf80Binary = ExtendedBits (*)(ExtendedBits, ExtendedBits, uint8_t&);

// One arithmetic operation and its stop, inlined into each operation.
template <Sf80Binary operation>
[[gnu::always_inline]] inline Extended binary(Extended a, Extended b) {
    uint8_t flags = 0;
    ExtendedBits result = operation(bitsOf(a), bitsOf(b), flags);
    settle(flags);
    return extendedOf(result);
}

} // namespace

Extended extFromBits(ExtendedBits bits) {
    return extendedOf(bits);
}

ExtendedBits extToBits(Extended value) {
    return bitsOf(value);
}

Extended extFromInteger(Integer value) {
    return extendedOf(sf80FromInt32(value));
}

Extended extFromInt64(int64_t value) {
    return extendedOf(sf80FromInt64(value));
}

Extended extFromReal(Real value) {
    uint8_t flags = 0;
    ExtendedBits result = sf80FromDoubleBits(std::bit_cast<uint64_t>(value), flags);
    settle(flags);
    return extendedOf(result);
}

Real extToReal(Extended value) {
    uint8_t flags = 0;
    uint64_t result = sf80ToDoubleBits(bitsOf(value), flags);
    settle(flags);
    return std::bit_cast<double>(result);
}

int64_t extRoundToInt64(Extended value) {
    uint8_t flags = 0;
    int64_t result = sf80RoundToInt64(bitsOf(value), flags);
    settle(flags);
    return result;
}

Extended extAdd(Extended a, Extended b) {
    return binary<sf80Add>(a, b);
}
Extended extSub(Extended a, Extended b) {
    return binary<sf80Sub>(a, b);
}
Extended extMul(Extended a, Extended b) {
    return binary<sf80Mul>(a, b);
}
Extended extDiv(Extended a, Extended b) {
    return binary<sf80Div>(a, b);
}

Extended extNeg(Extended value) {
    return extendedOf(sf80Neg(bitsOf(value)));
}

Extended extAbs(Extended value) {
    return extendedOf(sf80Abs(bitsOf(value)));
}

// Quiet comparisons, as fucomi: only a signalling NaN stops (207).
bool extEqual(Extended a, Extended b) {
    return compare(a, b) == sf80Equal;
}

bool extLess(Extended a, Extended b) {
    return compare(a, b) == sf80Less;
}

bool extLessEqual(Extended a, Extended b) {
    Sf80Order order = compare(a, b);
    return order == sf80Less || order == sf80Equal;
}

// A comparison with zero, as the hardware version makes it.
bool extIsZero(Extended value) {
    return compare(value, Extended{0, 0}) == sf80Equal;
}

bool extSignBit(Extended value) {
    return (value.signExponent & 0x8000) != 0;
}

// By the exponent and fraction bits alone, as the hardware version.
bool extIsNan(Extended value) {
    return (value.signExponent & 0x7FFF) == 0x7FFF && (value.significand << 1) != 0;
}

bool extIsInfinite(Extended value) {
    return (value.signExponent & 0x7FFF) == 0x7FFF && (value.significand << 1) == 0;
}

int32_t extBinaryExponent(Extended value) {
    int32_t biased = value.signExponent & 0x7FFF;
    if (biased == 0)
        return -16382 - __builtin_clzll(value.significand);
    return biased - 16383;
}

// There is no unit to reset; the model always works with the start-up
// precision and rounding, and stops on the conditions that 0x1332 unmasks.
void extInitUnit(uint16_t controlWord) {
    static_cast<void>(controlWord);
}
