// Plain reals: an optional sign, then digits with at most one point, at
// least one of them a digit, and no more than nineteen digits, which
// always fit a 64-bit integer (10^19 - 1 < 2^64). Nearly every real token
// is one. The reader scans one at the front of each real token where it
// lies in the buffer, and the number syntax one at the front of a ready
// token, so the common shape, short enough to lie within sixteen bytes, is
// taken apart here inline, eight bytes at a time.
#pragma once

#include "common/byte_lanes.h"
#include "common/extended.h"
#include "common/power_of_ten.h"

#include <cstdint>

struct PlainReal {
    // The digits, before and after the point, as one integer.
    uint64_t mantissa;
    int32_t fractionDigits;
    bool negative;
};

// Its value: the mantissa (exact), divided once by the power of ten of its
// fraction digits, then the sign; the value the general syntax gives.
[[gnu::always_inline]] inline Extended plainRealValue(PlainReal real) {
    Extended value = extFromUnsigned64(real.mantissa);
    if (real.fractionDigits != 0)
        value = divideBySmallPowerOfTen(value, real.fractionDigits);
    return real.negative ? extNeg(value) : value;
}

// Digits and at most one point, byte by byte, as the general syntax and the
// plain reals both take them: gathered in one integer up to nineteen
// digits, which always fit it exactly.
constexpr uint32_t exactDigitLimit = 19;

struct DigitRun {
    // The first byte that is neither a digit nor the first point, or the
    // twentieth digit.
    const char* end;
    // The point, or null.
    const char* point;
    uint64_t exact;
    uint32_t digits;
    // Whether the run stopped at a twentieth digit.
    bool full;
};

[[gnu::always_inline]] inline DigitRun gatherDigits(const char* p, const char* end) {
    DigitRun run{p, nullptr, 0, 0, false};
    for (; run.end < end; ++run.end) {
        uint32_t digit = static_cast<uint8_t>(*run.end) - uint32_t{'0'};
        if (digit <= 9) {
            if (run.digits == exactDigitLimit) {
                run.full = true;
                break;
            }
            run.exact = run.exact * 10 + digit;
            ++run.digits;
        } else if (*run.end == '.' && run.point == nullptr) {
            run.point = run.end;
        } else {
            break;
        }
    }
    return run;
}

// The digits from `p` byte by byte, up to `end`: where they end, or null
// when there is no digit or more than nineteen.
const char* plainDigitsByByte(const char* p, const char* end, PlainReal& real);

// Each lane xor '0': 0 to 9 exactly for the digits, which it turns into
// their values.
inline uint64_t digitLanes(uint64_t word) {
    return word ^ eachByte('0');
}

// The top bit of each lane of `values` (as `digitLanes` gives them) that is
// 10 or more, that is of each byte that was not a digit: exact up to the
// second marked lane, which is as far as the scans look.
inline uint64_t nonDigitLanes(uint64_t values) {
    // v + 0x76 reaches 0x80 from v = 10 on; the or adds 128 and above. Only
    // a lane of 0x8A or more carries into the next one, and it is marked
    // itself; digits and the point never carry.
    return ((values + eachByte(0x76)) | values) & topBits;
}

// The number that the first `count` (1 to 8) digit values spell.
inline uint64_t numberFromDigitLanes(uint64_t values, uint32_t count) {
    // Moved to the top lanes, with zeros below them as leading digits; the
    // lanes after them are shifted out.
    uint64_t v = values << (8 * (8 - count));
    // Pairs: each lane becomes ten times itself plus the next lane, at most
    // 99, so nothing carries.
    v = v * 10 + (v >> 8);
    // Lanes 0, 2, 4 and 6 now hold the four pairs, the first pair the most
    // significant; weighted by 10^6, 10^4, 100 and 1 their sum forms in the
    // upper half.
    constexpr uint64_t pairs = 0x000000FF000000FFu;
    constexpr uint64_t outerWeights = 100 + (uint64_t{1000000} << 32);
    constexpr uint64_t innerWeights = 1 + (uint64_t{10000} << 32);
    return ((v & pairs) * outerWeights + ((v >> 16) & pairs) * innerWeights) >> 32;
}

inline constexpr uint64_t powersOfTenBelow8[] = {1,     10,     100,     1000,
                                                 10000, 100000, 1000000, 10000000};

// The eight bytes from `p` on as lanes, with zero lanes for the bytes at
// and after `end`; the memory from `valid` to `end` may be read, and there
// is at least one byte from `p` to `end`. Zero when `valid` leaves too
// little room to read the bytes in one word.
[[gnu::always_inline]] inline uint64_t lanesBefore(const char* p, const char* end,
                                                   const char* valid) {
    if (end - p >= 8)
        return loadLanes(p);
    if (end - valid < 8)
        return 0;
    // The word that ends at `end`, moved down to start at `p`.
    return loadLanes(end - 8) >> (8 * (8 - (end - p)));
}

// The digits from `p`, when the digits before the point and the point lie
// within the eight bytes from `p` on and the rest with the byte after them
// within the sixteen (`end` counting as such a byte). Where they end, or
// null for any other shape. Memory is read from `valid` (at most `p`) to
// `end` only.
[[gnu::always_inline]] inline const char* shortPlainDigits(const char* p, const char* end,
                                                           const char* valid, PlainReal& real) {
    if (p >= end)
        return nullptr;
    uint64_t low = digitLanes(lanesBefore(p, end, valid));
    uint64_t lowMarks = nonDigitLanes(low);
    // Eight digits or more. (Too little room to read gives no digit.)
    if (lowMarks == 0)
        return nullptr;
    uint32_t first = firstMarkedLane(lowMarks);
    constexpr uint64_t pointLane = '.' ^ '0';
    if (((low >> (8 * first)) & 0xFF) != pointLane) {
        if (first == 0)
            return nullptr;
        real.mantissa = numberFromDigitLanes(low, first);
        real.fractionDigits = 0;
        return p + first;
    }
    // The point taken out: the lanes after it moved down by one.
    uint64_t before = (uint64_t{1} << (8 * first)) - 1;
    uint64_t digits = (low & before) | ((low >> 8) & ~before);
    uint64_t afterPoint = lowMarks & (lowMarks - 1);
    if (afterPoint != 0) {
        uint32_t stop = firstMarkedLane(afterPoint);
        if (stop == 1)
            return nullptr;
        real.mantissa = numberFromDigitLanes(digits, stop - 1);
        real.fractionDigits = static_cast<int32_t>(stop - first - 1);
        return p + stop;
    }
    // Seven digits in the first word; the rest in the second.
    uint64_t high = digitLanes(end - p > 8 ? lanesBefore(p + 8, end, valid) : 0);
    uint64_t highMarks = nonDigitLanes(high);
    if (highMarks == 0)
        return nullptr;
    uint32_t more = firstMarkedLane(highMarks);
    real.mantissa = numberFromDigitLanes(digits, 7);
    if (more != 0)
        real.mantissa = real.mantissa * powersOfTenBelow8[more] + numberFromDigitLanes(high, more);
    real.fractionDigits = static_cast<int32_t>(7 - first + more);
    return p + 8 + more;
}

// The sign of a plain real, if any, taken.
[[gnu::always_inline]] inline const char* takePlainSign(const char* p, const char* end,
                                                        PlainReal& real) {
    real.negative = false;
    // `p` is never null: the analyzer cannot see that a short scan returns
    // null only to say "none there", never for a null start.
    if (p < end && (*p == '+' || *p == '-')) { // NOLINT(clang-analyzer-core.NullDereference)
        real.negative = *p == '-';
        ++p;
    }
    return p;
}

// A short plain real at the front of [from, end) (memory readable from
// `valid` on): where it ends, or null when there is none of the short shape
// there, which `scanPlainReal` then still may find.
[[gnu::always_inline]] inline const char* scanShortPlainReal(const char* from, const char* end,
                                                             const char* valid, PlainReal& real) {
    return shortPlainDigits(takePlainSign(from, end, real), end, valid, real);
}

// The plain real at the front of [from, end): where it ends, which is
// `end` or the first byte that is neither a digit nor the first point.
// Null when there is none there, or one of more than nineteen digits. When
// the token ends where the plain real does, `plainRealValue` is the token's
// value.
[[gnu::always_inline]] inline const char* scanPlainReal(const char* from, const char* end,
                                                        PlainReal& real) {
    const char* p = takePlainSign(from, end, real);
    if (const char* stop = shortPlainDigits(p, end, from, real))
        return stop;
    return plainDigitsByByte(p, end, real);
}
