// The 128-bit steps of the software model against a bit-by-bit reference
// that needs nothing but 64-bit shifts and comparisons. Built in every
// configuration, so each form is held to it: the 128-bit form on x86-64,
// s390x and aarch64, the portable form on i686, armhf and in the
// soft-portable build.
#include "common/wide_integer.h"
#include "tests/softfloat_cases.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

std::string hex(Uint128 x) {
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIX64 ":%016" PRIX64, x.high, x.low);
    return text;
}

bool bitOf(Uint128 x, int i) {
    return ((i >= 64 ? x.high >> (i - 64) : x.low >> i) & 1) != 0;
}

Uint128 withBit(Uint128 x, int i) {
    if (i >= 64)
        x.high |= uint64_t{1} << (i - 64);
    else
        x.low |= uint64_t{1} << i;
    return x;
}

// a * b: the sum of a * 2^i over the set bits i of b.
Uint128 referenceMultiply(uint64_t a, uint64_t b) {
    Uint128 sum = {0, 0};
    for (int i = 0; i < 64; ++i) {
        if (((b >> i) & 1) == 0)
            continue;
        Uint128 term = {i == 0 ? 0 : a >> (64 - i), a << i};
        uint64_t low = sum.low + term.low;
        sum.high += term.high + (low < sum.low ? 1 : 0);
        sum.low = low;
    }
    return sum;
}

// Restoring division, one quotient bit at a time; the partial remainder is
// below 2 * divisor, so its bit 64 is kept apart.
uint64_t referenceDivide(Uint128 n, uint64_t divisor, uint64_t& remainder) {
    uint64_t rest = 0;
    uint64_t quotient = 0;
    for (int i = 127; i >= 0; --i) {
        bool carry = (rest >> 63) != 0;
        rest = rest << 1 | (bitOf(n, i) ? 1 : 0);
        quotient <<= 1;
        if (carry || rest >= divisor) {
            rest -= divisor;
            quotient |= 1;
        }
    }
    remainder = rest;
    return quotient;
}

Uint128 referenceShiftLeft(Uint128 x, int count) {
    Uint128 result = {0, 0};
    for (int i = 0; i + count < 128; ++i)
        if (bitOf(x, i))
            result = withBit(result, i + count);
    return result;
}

Uint128 referenceShiftRight(Uint128 x, int count) {
    Uint128 result = {0, 0};
    for (int i = count; i < 128; ++i)
        if (bitOf(x, i))
            result = withBit(result, i - count);
    return result;
}

// Values with the shapes that reach the corrections of the long division:
// all ones, single bits, halves of all ones or zeros, and random bits.
uint64_t edgyWord(sfcases::Rng& rng) {
    switch (rng.below(8)) {
    case 0:
        return ~uint64_t{0};
    case 1:
        return rng.bit(63) << (rng.chance(50) ? 1 : 0);
    case 2:
        return ~uint64_t{0} << rng.below(64);
    case 3:
        return ~uint64_t{0} >> rng.below(64);
    case 4:
        return (rng.next() | 0xFFFFFFFFu) << (rng.chance(50) ? 32 : 0);
    case 5:
        return rng.next() >> rng.below(64);
    default:
        return rng.next();
    }
}

constexpr int randomCases = 20000;

TEST(WideInteger, MultiplyFixed) {
    struct Case {
        uint64_t a;
        uint64_t b;
        Uint128 product;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},
        {1, ~uint64_t{0}, {0, ~uint64_t{0}}},
        {~uint64_t{0}, ~uint64_t{0}, {0xFFFFFFFFFFFFFFFEu, 1}},
        {uint64_t{1} << 32, uint64_t{1} << 32, {1, 0}},
        {uint64_t{1} << 63, 2, {1, 0}},
        {0xFFFFFFFFu, 0xFFFFFFFFu, {0, 0xFFFFFFFE00000001u}},
        {0x8000000000000001u, 0x8000000000000001u, {0x4000000000000001u, 0x0000000000000001u}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(wideMultiply(c.a, c.b)), hex(c.product)) << c.a << " * " << c.b;
        EXPECT_EQ(hex(referenceMultiply(c.a, c.b)), hex(c.product)) << c.a << " * " << c.b;
    }
}

TEST(WideInteger, MultiplyRandom) {
    sfcases::Rng rng(11);
    for (int i = 0; i < randomCases; ++i) {
        uint64_t a = edgyWord(rng);
        uint64_t b = edgyWord(rng);
        ASSERT_EQ(hex(wideMultiply(a, b)), hex(referenceMultiply(a, b))) << a << " * " << b;
    }
}

void expectDivide(Uint128 n, uint64_t divisor) {
    uint64_t remainder = 0;
    uint64_t expectedRemainder = 0;
    uint64_t quotient = wideDivide(n, divisor, remainder);
    uint64_t expected = referenceDivide(n, divisor, expectedRemainder);
    ASSERT_EQ(quotient, expected) << hex(n) << " / " << divisor;
    ASSERT_EQ(remainder, expectedRemainder) << hex(n) << " % " << divisor;
}

TEST(WideInteger, DivideFixed) {
    const uint64_t ones = ~uint64_t{0};
    // The largest numerators for small, 32-bit and normalised divisors, and
    // the classic cases where the first estimate of a digit is two too big.
    expectDivide({0, 0}, 1);
    expectDivide({0, ones}, 1);
    expectDivide({2, ones}, 3);
    expectDivide({0xFFFFFFFEu, ones}, 0xFFFFFFFFu);
    expectDivide({0xFFFFFFFFu, ones}, uint64_t{1} << 32);
    expectDivide({ones - 1, ones}, ones);
    expectDivide({0x7FFFFFFFFFFFFFFFu, 0}, 0x8000000000000001u);
    expectDivide({0x8000000000000000u, 0}, 0x8000000000000001u);
    expectDivide({0x7FFF800000000000u, 0}, 0x800000000000FFFFu);
    expectDivide({0x00007FFF00000000u, 0x0000000080000000u}, 0x00008000FFFFFFFFu);
    expectDivide({0x0000000080000000u, 0x0000000000000003u}, 0x0000000080000001u);
    expectDivide({0xFFFFFFFE00000000u, 0}, 0xFFFFFFFF00000001u);
    // As the software model divides: a significand shifted by 63 or 64.
    expectDivide({0x4000000000000000u, 0}, 0x8000000000000000u);
    expectDivide({0xFFFFFFFFFFFFFFFEu, 0}, ones);
    expectDivide({0x7FFFFFFFFFFFFFFFu, 0x8000000000000000u}, ones);
}

TEST(WideInteger, DivideRandom) {
    sfcases::Rng rng(12);
    for (int i = 0; i < randomCases; ++i) {
        uint64_t divisor = edgyWord(rng);
        if (divisor == 0)
            divisor = 1;
        uint64_t high = edgyWord(rng);
        if (high >= divisor)
            high = rng.chance(50) ? divisor - 1 : high % divisor;
        expectDivide({high, edgyWord(rng)}, divisor);
    }
}

TEST(WideInteger, AddAndSubtract) {
    sfcases::Rng rng(13);
    const uint64_t ones = ~uint64_t{0};
    EXPECT_EQ(hex(wideAdd({0, ones}, {0, 1})), hex({1, 0}));
    EXPECT_EQ(hex(wideAdd({ones, ones}, {0, 1})), hex({0, 0}));
    EXPECT_EQ(hex(wideSubtract({1, 0}, {0, 1})), hex({0, ones}));
    EXPECT_EQ(hex(wideSubtract({0, 0}, {0, 1})), hex({ones, ones}));
    for (int i = 0; i < randomCases; ++i) {
        Uint128 a = {edgyWord(rng), edgyWord(rng)};
        Uint128 b = {edgyWord(rng), edgyWord(rng)};
        Uint128 sum = wideAdd(a, b);
        // The sum less either term gives the other back; the low half
        // carries exactly when it wraps.
        ASSERT_EQ(hex(wideSubtract(sum, b)), hex(a));
        ASSERT_EQ(hex(wideSubtract(sum, a)), hex(b));
        ASSERT_EQ(sum.low, a.low + b.low);
        ASSERT_EQ(sum.high, a.high + b.high + (sum.low < a.low ? 1 : 0));
    }
}

TEST(WideInteger, ShiftsAndLeadingZeros) {
    sfcases::Rng rng(14);
    for (int i = 0; i < 300; ++i) {
        Uint128 x = {edgyWord(rng), edgyWord(rng)};
        for (int count = 0; count < 128; ++count) {
            ASSERT_EQ(hex(wideShiftLeft(x, count)), hex(referenceShiftLeft(x, count)))
                << hex(x) << " << " << count;
            ASSERT_EQ(hex(wideShiftRight(x, count)), hex(referenceShiftRight(x, count)))
                << hex(x) << " >> " << count;
        }
        if (!wideIsZero(x)) {
            int expected = 127;
            while (!bitOf(x, expected))
                --expected;
            ASSERT_EQ(wideLeadingZeros(x), 127 - expected) << hex(x);
        }
    }
}

TEST(WideInteger, ShiftRightJamKeepsLostBits) {
    sfcases::Rng rng(15);
    const int32_t counts[] = {0, 1, 31, 32, 63, 64, 65, 100, 127, 128, 129, 200, 0x7FFE};
    for (int i = 0; i < 1000; ++i) {
        Uint128 x = {edgyWord(rng), edgyWord(rng)};
        if (rng.chance(20))
            x = {0, rng.chance(50) ? 0 : rng.bit(63)};
        for (int32_t count : counts) {
            Uint128 expected = count < 128 ? referenceShiftRight(x, count) : Uint128{0, 0};
            bool lost = false;
            for (int b = 0; b < 128 && b < count; ++b)
                lost = lost || bitOf(x, b);
            expected.low |= lost ? 1 : 0;
            ASSERT_EQ(hex(wideShiftRightJam(x, count)), hex(expected)) << hex(x) << " >> " << count;
        }
    }
}

} // namespace
