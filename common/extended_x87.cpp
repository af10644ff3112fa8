// Extended arithmetic on the x87 unit. The start-up control word makes
// invalid operation, division by zero and overflow trap; an x87 trap only
// surfaces at the next waiting instruction, so every operation ends with
// fwait on its own result: the fault is raised here, at the operation that
// caused it, whatever the optimiser does with the code around it.
#include "common/extended.h"

#include <cstring>

namespace {

inline long double settled(long double value) {
    asm volatile("fwait" : "+t"(value));
    return value;
}

inline Extended wrap(long double value) {
    return Extended{settled(value)};
}

} // namespace

Extended extFromBits(ExtendedBits bits) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.significand, 8);
    std::memcpy(raw + 8, &bits.signExponent, 2);
    Extended result;
    std::memcpy(&result.value, raw, sizeof(long double));
    return result;
}

ExtendedBits extToBits(Extended value) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value.value, sizeof(long double));
    ExtendedBits bits;
    std::memcpy(&bits.significand, raw, 8);
    std::memcpy(&bits.signExponent, raw + 8, 2);
    return bits;
}

Extended extFromInteger(Integer value) {
    return Extended{static_cast<long double>(value)};
}

Extended extFromInt64(int64_t value) {
    return Extended{static_cast<long double>(value)};
}

Extended extFromReal(Real value) {
    return wrap(static_cast<long double>(value));
}

Real extToReal(Extended value) {
    // The store to memory is what rounds (and may overflow); wait on it.
    volatile double stored = static_cast<double>(value.value);
    asm volatile("fwait" ::: "memory");
    return stored;
}

int64_t extRoundToInt64(Extended value) {
    int64_t result;
    asm volatile("fistpll %0\n\tfwait" : "=m"(result) : "t"(value.value) : "st");
    return result;
}

Extended extAdd(Extended a, Extended b) {
    return wrap(a.value + b.value);
}
Extended extSub(Extended a, Extended b) {
    return wrap(a.value - b.value);
}
Extended extMul(Extended a, Extended b) {
    return wrap(a.value * b.value);
}
Extended extDiv(Extended a, Extended b) {
    return wrap(a.value / b.value);
}
Extended extNeg(Extended value) {
    return Extended{-value.value};
}
Extended extAbs(Extended value) {
    return Extended{__builtin_fabsl(value.value)};
}

// Quiet comparisons (fucomi): a NaN operand gives false without a fault.
bool extEqual(Extended a, Extended b) {
    return a.value == b.value;
}
bool extLess(Extended a, Extended b) {
    return __builtin_isless(a.value, b.value);
}
bool extLessEqual(Extended a, Extended b) {
    return __builtin_islessequal(a.value, b.value);
}
bool extIsZero(Extended value) {
    return value.value == 0.0L;
}

bool extSignBit(Extended value) {
    return (extToBits(value).signExponent & 0x8000) != 0;
}

bool extIsNan(Extended value) {
    ExtendedBits bits = extToBits(value);
    return (bits.signExponent & 0x7FFF) == 0x7FFF && (bits.significand << 1) != 0;
}

bool extIsInfinite(Extended value) {
    ExtendedBits bits = extToBits(value);
    return (bits.signExponent & 0x7FFF) == 0x7FFF && (bits.significand << 1) == 0;
}

int32_t extBinaryExponent(Extended value) {
    ExtendedBits bits = extToBits(value);
    int32_t biased = bits.signExponent & 0x7FFF;
    if (biased == 0)
        return -16382 - __builtin_clzll(bits.significand);
    return biased - 16383;
}

void extInitUnit(uint16_t controlWord) {
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
#if defined(__SSE__)
    // The SSE unit traps the same three conditions as the x87 word asks for;
    // its exception masks sit at bits 7-12 of MXCSR in the x87 order.
    uint32_t mxcsr = 0x1F80u & ~(static_cast<uint32_t>(~controlWord & 0x3F) << 7);
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}
