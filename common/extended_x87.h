// The extended format on the x87 unit (see common/extended.h for the
// interface). The start-up control word makes invalid operation, division
// by zero and overflow trap; an x87 trap only surfaces at the next waiting
// instruction, so every operation ends with fwait on its own result: the
// fault is raised at the operation that caused it, whatever the optimiser
// does with the code around it. The operations are always inlined, so the
// faulting instruction, which the report names, lies in the caller's code.
#pragma once

#include "common/extended_bits.h"
#include "common/extended_choice.h"
#include "common/types.h"

// Declared only where the unit is the chosen form.
#if !defined(GEOMBATCH_SOFT_EXTENDED)

#include <cstdint>
#include <cstring>

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the hardware extended type needs the x87 80-bit long double");

struct Extended {
    long double value;
};

#define GEOMBATCH_X87_INLINE [[gnu::always_inline]] inline

namespace x87 {

GEOMBATCH_X87_INLINE long double settled(long double value) {
    asm volatile("fwait" : "+t"(value));
    return value;
}

GEOMBATCH_X87_INLINE Extended wrap(long double value) {
    return Extended{settled(value)};
}

} // namespace x87

GEOMBATCH_X87_INLINE Extended extFromBits(ExtendedBits bits) {
    // The ten bytes of the format; the padding after them is never read.
    Extended result;
    std::memcpy(&result.value, &bits.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&result.value) + 8, &bits.signExponent, 2);
    return result;
}

GEOMBATCH_X87_INLINE ExtendedBits extToBits(Extended value) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value.value, sizeof(long double));
    ExtendedBits bits;
    std::memcpy(&bits.significand, raw, 8);
    std::memcpy(&bits.signExponent, raw + 8, 2);
    return bits;
}

GEOMBATCH_X87_INLINE Extended extFromInteger(Integer value) {
    return Extended{static_cast<long double>(value)};
}

GEOMBATCH_X87_INLINE Extended extFromUnsigned64(uint64_t value) {
    return Extended{static_cast<long double>(value)};
}

GEOMBATCH_X87_INLINE Extended extFromReal(Real value) {
    return x87::wrap(static_cast<long double>(value));
}

GEOMBATCH_X87_INLINE Real extToReal(Extended value) {
    // The store to memory is what rounds (and may overflow); wait on it.
    volatile Real stored = static_cast<Real>(value.value);
    asm volatile("fwait" ::: "memory");
    return stored;
}

GEOMBATCH_X87_INLINE int64_t extRoundToInt64(Extended value) {
    int64_t result;
    asm volatile("fistpll %0\n\tfwait" : "=m"(result) : "t"(value.value) : "st");
    return result;
}

GEOMBATCH_X87_INLINE Extended extAdd(Extended a, Extended b) {
    return x87::wrap(a.value + b.value);
}
GEOMBATCH_X87_INLINE Extended extSub(Extended a, Extended b) {
    return x87::wrap(a.value - b.value);
}
GEOMBATCH_X87_INLINE Extended extMul(Extended a, Extended b) {
    return x87::wrap(a.value * b.value);
}
GEOMBATCH_X87_INLINE Extended extDiv(Extended a, Extended b) {
    return x87::wrap(a.value / b.value);
}
GEOMBATCH_X87_INLINE Extended extNeg(Extended value) {
    return Extended{-value.value};
}
GEOMBATCH_X87_INLINE Extended extAbs(Extended value) {
    return Extended{__builtin_fabsl(value.value)};
}

// Quiet comparisons (fucomi): a NaN operand gives false without a fault.
GEOMBATCH_X87_INLINE bool extEqual(Extended a, Extended b) {
    return a.value == b.value;
}
GEOMBATCH_X87_INLINE bool extLess(Extended a, Extended b) {
    return __builtin_isless(a.value, b.value) != 0;
}
GEOMBATCH_X87_INLINE bool extIsZero(Extended value) {
    return value.value == 0.0L;
}

GEOMBATCH_X87_INLINE bool extSignBit(Extended value) {
    return (extToBits(value).signExponent & 0x8000) != 0;
}

#undef GEOMBATCH_X87_INLINE

// Resets the unit (no pending condition) and loads the control word.
void extInitUnit(uint16_t controlWord);
// The mode in which the system's own code runs: every condition masked.
void restoreSystemFloatingPoint();

#endif
