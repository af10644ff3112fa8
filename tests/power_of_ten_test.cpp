// The power-of-ten tables against exact integer arithmetic: every entry must
// be 10^k rounded once to a 64-bit significand, to nearest with ties to even;
// and the scaling by them, in table order and saturating at its limits.
#include "common/extended.h"
#include "common/power_of_ten.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An unsigned big integer, 32-bit limbs, least significant first.
using BigNumber = std::vector<uint32_t>;

BigNumber powerOfTen(int k) {
    BigNumber n{1};
    for (int i = 0; i < k; ++i) {
        uint64_t carry = 0;
        for (uint32_t& limb : n) {
            uint64_t t = uint64_t{limb} * 10 + carry;
            limb = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            n.push_back(static_cast<uint32_t>(carry));
    }
    return n;
}

int bitLength(const BigNumber& n) {
    return 32 * static_cast<int>(n.size() - 1) + (32 - __builtin_clz(n.back()));
}

bool bit(const BigNumber& n, int i) {
    return i >= 0 && (n[i / 32] >> (i % 32) & 1) != 0;
}

bool anyBitBelow(const BigNumber& n, int i) {
    for (int j = 0; j < i; ++j)
        if (bit(n, j))
            return true;
    return false;
}

// 10^k in the extended format, rounded to nearest, ties to even.
ExtendedBits exactlyRounded(int k) {
    BigNumber n = powerOfTen(k);
    int length = bitLength(n);
    int low = length - 64; // index of the lowest kept bit
    uint64_t significand = 0;
    for (int i = length - 1; i >= low; --i)
        significand = significand << 1 | (bit(n, i) ? 1 : 0);
    int exponent = length - 1;
    bool roundBit = bit(n, low - 1);
    bool sticky = anyBitBelow(n, low - 1);
    if (roundBit && (sticky || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {static_cast<uint16_t>(exponent + 16383), significand};
}

void expectEntry(int table, int index, int k) {
    ExtendedBits expected = exactlyRounded(k);
    ExtendedBits entry = powerOfTenTableEntry(table, index);
    EXPECT_EQ(entry.signExponent, expected.signExponent) << "10^" << k;
    EXPECT_EQ(entry.significand, expected.significand) << "10^" << k;
}

TEST(PowerOfTenTables, EveryEntryRoundedOnce) {
    for (int k = 0; k <= 31; ++k)
        expectEntry(1, k, k);
    for (int k = 1; k <= 15; ++k)
        expectEntry(2, k, 32 * k);
    for (int k = 1; k <= 9; ++k)
        expectEntry(3, k, 512 * k);
}

// The order of the steps is visible in the result: 10^-n is formed by
// dividing by each table value in turn, not by one rounded 10^n.
TEST(PowerOfTenTables, ScalesInTableOrder) {
    Extended one = extFromInteger(1);
    Extended expected = extDiv(extDiv(extDiv(one, extFromBits(powerOfTenTableEntry(1, 7))),
                                      extFromBits(powerOfTenTableEntry(2, 3))),
                               extFromBits(powerOfTenTableEntry(3, 1)));
    Extended got = scaleByPowerOfTen(one, -(7 + 32 * 3 + 512));
    EXPECT_EQ(extToBits(got).significand, extToBits(expected).significand);
    EXPECT_EQ(extToBits(got).signExponent, extToBits(expected).signExponent);
}

TEST(PowerOfTen, SaturatesAtScaleLimit) {
    Extended zero = extFromInteger(0);
    EXPECT_TRUE(extIsInfinite(scaleByPowerOfTen(zero, 5120)));
    EXPECT_FALSE(extSignBit(scaleByPowerOfTen(zero, 5120)));
    EXPECT_TRUE(extIsZero(scaleByPowerOfTen(extFromInteger(7), -5120)));
    EXPECT_FALSE(extIsInfinite(scaleByPowerOfTen(extFromInteger(1), 4931)));
    EXPECT_TRUE(extEqual(scaleByPowerOfTen(extFromInteger(3), 0), extFromInteger(3)));
    // Below the extended range: subnormal, not zero.
    Extended tiny = scaleByPowerOfTen(extFromInteger(1), -4940);
    EXPECT_FALSE(extIsZero(tiny));
    EXPECT_EQ(extToBits(tiny).signExponent, 0);
}

} // namespace
