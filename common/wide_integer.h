// Unsigned 128-bit integers as two 64-bit halves, with the few operations
// the software model of the extended format needs: the full product of two
// 64-bit numbers, a 128 by 64 bit division, shifts, addition, subtraction and
// the count of leading zeros.
//
// Two forms stand behind the same functions. Where the compiler has a
// 128-bit integer type (__SIZEOF_INT128__: GCC and Clang on 64-bit targets)
// it does the work; elsewhere (32-bit targets), or when
// GEOMBATCH_PORTABLE_WIDE is defined, the portable form computes on 32- and
// 64-bit halves with plain C++. Both give the same results for every input:
// tests/wide_integer_test.cpp holds each to a bit-by-bit reference, and the
// differential test of the software model proves the portable form against
// the x87 when the option forces it on x86-64 (and in 32-bit code on i686).
//
// Everything is inline: the functions sit in the inner loops of every
// arithmetic operation of the model.
#pragma once

#include <cstdint>

struct Uint128 {
    uint64_t high;
    uint64_t low;
};

inline bool wideIsZero(Uint128 x) {
    return (x.high | x.low) == 0;
}

// Leading zero bits of a non-zero 64-bit value.
inline int leadingZeros64(uint64_t x) {
    return __builtin_clzll(x);
}

// Leading zero bits of a non-zero value.
inline int wideLeadingZeros(Uint128 x) {
    if (x.high != 0)
        return leadingZeros64(x.high);
    return 64 + leadingZeros64(x.low);
}

#if defined(__SIZEOF_INT128__) && !defined(GEOMBATCH_PORTABLE_WIDE) // the 128-bit form

using NativeUint128 = unsigned __int128;

inline NativeUint128 toNative(Uint128 x) {
    return static_cast<NativeUint128>(x.high) << 64 | x.low;
}

inline Uint128 fromNative(NativeUint128 x) {
    return {static_cast<uint64_t>(x >> 64), static_cast<uint64_t>(x)};
}

inline Uint128 wideMultiply(uint64_t a, uint64_t b) {
    return fromNative(static_cast<NativeUint128>(a) * b);
}

inline Uint128 wideAdd(Uint128 a, Uint128 b) {
    return fromNative(toNative(a) + toNative(b));
}

inline Uint128 wideSubtract(Uint128 a, Uint128 b) {
    return fromNative(toNative(a) - toNative(b));
}

// For 0 <= count < 128.
inline Uint128 wideShiftLeft(Uint128 x, int count) {
    return fromNative(toNative(x) << count);
}

// For 0 <= count < 128.
inline Uint128 wideShiftRight(Uint128 x, int count) {
    return fromNative(toNative(x) >> count);
}

// numerator / divisor for numerator.high < divisor (the quotient fits in
// 64 bits); the remainder goes to `remainder`.
inline uint64_t wideDivide(Uint128 numerator, uint64_t divisor, uint64_t& remainder) {
#if defined(__x86_64__)
    // One instruction; the compiler would call a library routine for the
    // general 128-bit quotient.
    uint64_t quotient;
    asm("divq %4"
        : "=a"(quotient), "=d"(remainder)
        : "a"(numerator.low), "d"(numerator.high), "rm"(divisor)
        : "cc");
    return quotient;
#else
    NativeUint128 n = toNative(numerator);
    uint64_t quotient = static_cast<uint64_t>(n / divisor);
    remainder = static_cast<uint64_t>(n - static_cast<NativeUint128>(quotient) * divisor);
    return quotient;
#endif
}

#else // the portable form

inline Uint128 wideMultiply(uint64_t a, uint64_t b) {
    // Four 32 by 32 bit products; the middle sum cannot overflow 64 bits.
    uint64_t aLow = static_cast<uint32_t>(a);
    uint64_t aHigh = a >> 32;
    uint64_t bLow = static_cast<uint32_t>(b);
    uint64_t bHigh = b >> 32;
    uint64_t lowLow = aLow * bLow;
    uint64_t lowHigh = aLow * bHigh;
    uint64_t highLow = aHigh * bLow;
    uint64_t highHigh = aHigh * bHigh;
    uint64_t middle =
        (lowLow >> 32) + static_cast<uint32_t>(lowHigh) + static_cast<uint32_t>(highLow);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            middle << 32 | static_cast<uint32_t>(lowLow)};
}

inline Uint128 wideAdd(Uint128 a, Uint128 b) {
    uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

inline Uint128 wideSubtract(Uint128 a, Uint128 b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// For 0 <= count < 128.
inline Uint128 wideShiftLeft(Uint128 x, int count) {
    if (count == 0)
        return x;
    if (count >= 64)
        return {x.low << (count - 64), 0};
    return {x.high << count | x.low >> (64 - count), x.low << count};
}

// For 0 <= count < 128.
inline Uint128 wideShiftRight(Uint128 x, int count) {
    if (count == 0)
        return x;
    if (count >= 64)
        return {0, x.high >> (count - 64)};
    return {x.high >> count, x.low >> count | x.high << (64 - count)};
}

// numerator / divisor for numerator.high < divisor (the quotient fits in
// 64 bits); the remainder goes to `remainder`. Long division in base 2^32
// with a normalised divisor: each quotient digit is estimated from the top
// digits and corrected at most twice.
inline uint64_t wideDivide(Uint128 numerator, uint64_t divisor, uint64_t& remainder) {
    constexpr uint64_t base = uint64_t{1} << 32;
    constexpr uint64_t digitMask = base - 1;
    int shift = leadingZeros64(divisor);
    Uint128 n = wideShiftLeft(numerator, shift);
    uint64_t d = divisor << shift;
    uint64_t dHigh = d >> 32;
    uint64_t dLow = d & digitMask;
    uint64_t nDigit1 = n.low >> 32;
    uint64_t nDigit0 = n.low & digitMask;

    // One digit of the quotient of top * 2^32 + next by d, for top below d;
    // top becomes the remainder.
    auto quotientDigit = [&](uint64_t& top, uint64_t next) {
        uint64_t q = top / dHigh;
        uint64_t rest = top - q * dHigh;
        while (q >= base || q * dLow > (rest << 32 | next)) {
            --q;
            rest += dHigh;
            if (rest >= base)
                break;
        }
        top = (top << 32 | next) - q * d; // exact modulo 2^64, as it is below d
        return q;
    };
    uint64_t top = n.high;
    uint64_t q1 = quotientDigit(top, nDigit1);
    uint64_t q0 = quotientDigit(top, nDigit0);
    remainder = top >> shift;
    return q1 << 32 | q0;
}

#endif

// Shifts right by any count >= 0 and sets bit 0 when a set bit was shifted
// out (the sticky bit of the rounding).
inline Uint128 wideShiftRightJam(Uint128 x, int32_t count) {
    if (count == 0)
        return x;
    if (count >= 128)
        return {0, wideIsZero(x) ? 0u : 1u};
    Uint128 kept = wideShiftRight(x, count);
    kept.low |= wideIsZero(wideShiftLeft(x, 128 - count)) ? 0 : 1;
    return kept;
}
