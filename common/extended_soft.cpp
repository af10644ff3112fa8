// The extended format in software, for platforms without the x87 unit (or
// when GEOMBATCH_SOFT_EXTENDED is set): every operation is the softfloat80
// model, which computes what the x87 computes with every exception masked,
// and the conditions that the start-up control word 0x1332 leaves unmasked
// stop the program, as the hardware trap would: invalid operation (207)
// first, then division by zero (200), then overflow (205), also on the store
// into a `Real`. Underflow, denormal operands and inexact results pass. A
// stop is reported at the spot just after the operation's call, so each
// failing statement of a program has an address of its own.
#include "common/extended_soft.h"

#include "common/error_numbers.h"
#include "common/extended_bits.h"

#include "common/runtime.h"
#include "common/softfloat80.h"

#if defined(GEOMBATCH_SOFT_EXTENDED)

#include <cfenv>
#include <cstdint>

namespace {

inline ExtendedBits bitsOf(Extended value) {
    return {value.signExponent, value.significand};
}

inline Extended extendedOf(ExtendedBits bits) {
    return {bits.significand, bits.signExponent};
}

// Every operation that can stop is never inlined, so that its return
// address is the spot just after its call.
#define OPERATION [[gnu::noinline]]

// Stops the program when `flags` hold a condition that the control word
// unmasks, at the spot just after the call of the operation that is
// running: this is inlined into each operation, and the return address is
// taken only on the way to the stop, since on some platforms taking it is
// costly (under emscripten it walks the JavaScript stack).
[[gnu::always_inline]] inline void settle(uint8_t flags) {
    if ((flags & (sf80FlagInvalid | sf80FlagDivideByZero | sf80FlagOverflow)) == 0)
        return;
    const void* callSite = __builtin_return_address(0);
    if ((flags & sf80FlagInvalid) != 0)
        runErrorAt(errorInvalidOperation, callSite);
    if ((flags & sf80FlagDivideByZero) != 0)
        runErrorAt(errorDivisionByZero, callSite);
    runErrorAt(errorFloatOverflow, callSite);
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

Extended extFromUnsigned64(uint64_t value) {
    if (value == 0)
        return extendedOf({0, 0});
    // Shifted up to the top of the significand, with the exponent it lost.
    int shift = __builtin_clzll(value);
    return extendedOf({static_cast<uint16_t>(0x3FFF + 63 - shift), value << shift});
}

OPERATION Extended extFromReal(Real value) {
    uint8_t flags = 0;
    // The compiler's own bit cast: not every standard library of the
    // supported tool chains has std::bit_cast.
    ExtendedBits result = sf80FromDoubleBits(__builtin_bit_cast(uint64_t, value), flags);
    settle(flags);
    return extendedOf(result);
}

OPERATION Real extToReal(Extended value) {
    uint8_t flags = 0;
    uint64_t result = sf80ToDoubleBits(bitsOf(value), flags);
    settle(flags);
    return __builtin_bit_cast(double, result);
}

OPERATION int64_t extRoundToInt64(Extended value) {
    uint8_t flags = 0;
    int64_t result = sf80RoundToInt64(bitsOf(value), flags);
    settle(flags);
    return result;
}

OPERATION Extended extAdd(Extended a, Extended b) {
    return binary<sf80Add>(a, b);
}
OPERATION Extended extSub(Extended a, Extended b) {
    return binary<sf80Sub>(a, b);
}
OPERATION Extended extMul(Extended a, Extended b) {
    return binary<sf80Mul>(a, b);
}
OPERATION Extended extDiv(Extended a, Extended b) {
    return binary<sf80Div>(a, b);
}

Extended extNeg(Extended value) {
    return extendedOf(sf80Neg(bitsOf(value)));
}

Extended extAbs(Extended value) {
    return extendedOf(sf80Abs(bitsOf(value)));
}

// Quiet comparisons, as fucomi: only a signalling NaN stops (207).
OPERATION bool extEqual(Extended a, Extended b) {
    return compare(a, b) == sf80Equal;
}

OPERATION bool extLess(Extended a, Extended b) {
    return compare(a, b) == sf80Less;
}

// A comparison with zero, as the hardware version makes it.
OPERATION bool extIsZero(Extended value) {
    return compare(value, Extended{0, 0}) == sf80Equal;
}

bool extSignBit(Extended value) {
    return (value.signExponent & 0x8000) != 0;
}

// The model always works with the start-up precision and rounding, and
// stops on the conditions that 0x1332 unmasks. The processor's own
// floating-point mode is still set to the system's default, as the x87
// start-up sets it: rounding to nearest, no condition trapping, and tiny
// values kept (a start-up code or a library that asked for flushing them to
// zero would make a tiny Real compare equal to 0 in the programs' own code).
void extInitUnit(uint16_t controlWord) {
    static_cast<void>(controlWord);
    std::fesetenv(FE_DFL_ENV);
}

// The program never changed the unit: it is still in the system's mode.
void restoreSystemFloatingPoint() {}

#undef CALL_SITE
#undef OPERATION

#endif
