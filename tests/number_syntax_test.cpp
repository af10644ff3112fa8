// The number syntax on ready tokens: which integer and real tokens are
// accepted, and the values they give.
#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/types.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Compares doubles by bit pattern, because == treats 0.0 and -0.0 as equal and would let a lost
// sign pass.
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

const double inf = HUGE_VAL;

// Integer tokens: whether they are accepted and their value.
TEST(ParseInteger, AcceptsExactlyTheSyntax) {
    struct Row {
        const char* token;
        bool ok;
        int32_t value;
    };
    // Decimal tokens must fit the signed range, while hexadecimal ones may fill all 32 bits and
    // wrap: $FFFFFFFF gives -1. The minus is applied to the wrapped value, so -$80000000 stays
    // INT32_MIN. Leading zeros do not count towards the size: $000000001 is accepted, but
    // $100000000 needs a 33rd bit and is refused.
    const Row rows[] = {
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, INT32_MIN},
        {"-2147483649", false, 0},
        {"$7FFFFFFF", true, 2147483647},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"-$10", true, -16},
        {"0x1f", true, 31},
        {"0X1F", true, 31},
        {"x10", true, 16},
        {"X10", true, 16},
        {"$000000001", true, 1},
        {"007", true, 7},
        {"+5", true, 5},
        {"-0", true, 0},
        {"0", true, 0},
        {"-$80000000", true, INT32_MIN},
        {"3.0", false, 0},
        {"1e3", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"--5", false, 0},
        {"+-5", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"12a", false, 0},
        {"$1G", false, 0},
        {"4294967296", false, 0},
        {"99999999999", false, 0},
        {"0x-1", false, 0},
    };
    for (const Row& row : rows) {
        // No row expects 12345, so an accepted token that leaves the value unwritten fails the
        // comparison below.
        int32_t value = 12345;
        bool ok = parseInteger(row.token, value);
        EXPECT_EQ(ok, row.ok) << row.token;
        if (row.ok) {
            EXPECT_EQ(value, row.value) << row.token;
        }
    }
}

// Real tokens: whether they are accepted and the `Real` they store as.
TEST(ParseReal, AcceptsExactlyTheSyntax) {
    struct Row {
        const char* token;
        bool ok;
        double value;
    };
    // A mantissa without digits counts as zero, so "." and "e7" are accepted, but a bare sign or
    // empty token is not. The exponent 9999 gives infinity even with a zero mantissa, while
    // leading zeros in an exponent change nothing.
    const Row rows[] = {
        {"1.5", true, 1.5},       {"-.5", true, -0.5},
        {"5.", true, 5},          {".", true, 0},
        {"e7", true, 0},          {"1E3", true, 1000},
        {"2.5e-3", true, 0.0025}, {"-0", true, -0.0},
        {"+7", true, 7},          {"0.1", true, 0.1},
        {"1e+2", true, 100},      {"1e0000000000000000002", true, 100},
        {"1e5120", true, inf},    {"0e9999", true, inf},
        {"-1e5120", true, -inf},  {"1e-5120", true, 0},
        {"1e-400", true, 0},      {"-1e-400", true, -0.0},
        {"1e308", true, 1e308},   {"4.9e-324", true, 5e-324},
        {"1,5", false, 0},        {"1e", false, 0},
        {"1e+", false, 0},        {"+", false, 0},
        {"-", false, 0},          {"--1", false, 0},
        {"1.2.3", false, 0},      {"$10", false, 0},
        {"0x10", false, 0},       {"inf", false, 0},
        {"nan", false, 0},        {"1e3.5", false, 0},
        {"1d3", false, 0},        {"", false, 0},
    };
    for (const Row& row : rows) {
        Extended value = extFromInteger(99);
        bool ok = parseReal(row.token, value);
        EXPECT_EQ(ok, row.ok) << row.token;
        if (row.ok) {
            // The result is narrowed to double first, so 1e-400 becomes zero here and -1e-400
            // keeps its sign as -0.0.
            EXPECT_EQ(bitsOf(extToReal(value)), bitsOf(row.value)) << row.token;
        }
    }
}

// Beyond the largest `Real` but inside the extended range: read as a finite
// extended value.
TEST(ParseReal, KeepsValuesBeyondRealInExtended) {
    Extended value;
    ASSERT_TRUE(parseReal("1e400", value));
    // Checked before any narrowing, since 1e400 as a double would be infinite.
    EXPECT_FALSE(extIsInfinite(value));
    EXPECT_EQ(extBinaryExponent(value), 1328); // 2^1328 <= 1e400 < 2^1329
}

// Up to 19 digits the mantissa is exact.
TEST(ParseReal, ExactMantissaOfNineteenDigits) {
    Extended value;
    ASSERT_TRUE(parseReal("9223372036854775807", value));
    // 2^63 - 1 needs 63 significant bits; a mantissa gathered in a double would round to 2^63.
    EXPECT_EQ(extRoundToInt64(value), INT64_MAX);
    // 20 digits that still fit the 64-bit significand.
    ASSERT_TRUE(parseReal("18446744073709551615", value));
    // 2^64 - 1 is too large for int64_t, so the raw fields are compared.
    ExtendedBits bits = extToBits(value);
    EXPECT_EQ(bits.significand, 0xFFFFFFFFFFFFFFFFu);
    // The bias is 0x3FFF and the value lies in [2^63, 2^64), hence 63. Rounding up to 2^64 would
    // give 64 and a significand with just the top bit set.
    EXPECT_EQ(bits.signExponent, 0x3FFF + 63);
}

} // namespace
