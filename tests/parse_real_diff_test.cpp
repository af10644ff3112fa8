// `parseReal` against the value rule written out step by step: every digit
// of the mantissa taken in the extended format (m := m * 10, then m := m +
// d, each rounded), then one scaling by the power of ten, then the sign.
// `parseReal` gathers up to 64 bits of the mantissa in an integer instead;
// the results must agree bit for bit on every token. The tokens favour the
// places where that could go wrong: leading zeros, digits after the point,
// mantissas around 2^64 and just beyond, and long ones where the extended
// steps round.
//
// Environment: GEOMBATCH_PARSE_REAL_DIFF_COUNT, the number of random tokens
// (default 100000, or what the build sets); GEOMBATCH_PARSE_REAL_DIFF_SEED,
// the seed.
#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/power_of_ten.h"

#include <cinttypes>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

#ifndef GEOMBATCH_PARSE_REAL_DIFF_DEFAULT_COUNT
#define GEOMBATCH_PARSE_REAL_DIFF_DEFAULT_COUNT 100000
#endif

namespace {

uint64_t environmentNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// A valid real token, in its parts.
struct RealToken {
    std::string sign;
    std::string integerDigits;
    std::string fractionDigits;
    bool point = false;
    // Empty for none; otherwise the letter, an optional sign, digits.
    std::string exponent;
    int32_t exponentValue = 0;

    std::string text() const {
        return sign + integerDigits + (point ? "." : "") + fractionDigits + exponent;
    }
};

Extended stepByStep(const RealToken& t) {
    const Extended ten = extFromInteger(10);
    Extended m = extFromInteger(0);
    for (char c : t.integerDigits + t.fractionDigits)
        m = extAdd(extMul(m, ten), extFromInteger(c - '0'));
    int32_t scale = t.exponentValue - static_cast<int32_t>(t.fractionDigits.size());
    m = scaleByPowerOfTen(m, scale);
    return t.sign == "-" ? extNeg(m) : m;
}

std::string randomDigits(std::mt19937_64& random, size_t count) {
    std::string digits;
    for (size_t i = 0; i < count; ++i) {
        // Runs of 0 and 9 are where carries and exactness change.
        uint64_t r = random() % 16;
        digits += r < 3 ? '0' : r < 6 ? '9' : static_cast<char>('0' + random() % 10);
    }
    return digits;
}

// A mantissa's digits: plain random ones, leading zeros, or the digits of
// an integer close to 2^64 (or to 10^19, or 2^63), perhaps with more digits
// after it.
std::string randomMantissa(std::mt19937_64& random) {
    switch (random() % 5) {
    case 0:
        return randomDigits(random, random() % 25);
    case 1:
        return std::string(random() % 30, '0') + randomDigits(random, 1 + random() % 22);
    case 2: {
        static const uint64_t anchors[] = {UINT64_MAX, 10000000000000000000u, 1u << 31,
                                           9223372036854775808u, 1844674407370955161u};
        uint64_t anchor = anchors[random() % 5];
        uint64_t n = anchor - random() % 64;
        if (random() % 2 == 0 && n < UINT64_MAX - 64)
            n += random() % 64;
        return std::string(random() % 3, '0') + std::to_string(n) +
               randomDigits(random, random() % 4);
    }
    case 3:
        return std::string(18 + random() % 5, '9') + randomDigits(random, random() % 3);
    default:
        return randomDigits(random, 1 + random() % 64);
    }
}

RealToken randomToken(std::mt19937_64& random) {
    RealToken t;
    static const char* const signs[] = {"", "", "-", "+"};
    t.sign = signs[random() % 4];
    std::string digits = randomMantissa(random);
    if (digits.size() > 60)
        digits.resize(60);
    t.point = random() % 3 != 0;
    size_t split = t.point ? random() % (digits.size() + 1) : digits.size();
    t.integerDigits = digits.substr(0, split);
    t.fractionDigits = digits.substr(split);
    if (random() % 2 == 0) {
        // Far enough from the top of the extended range that no step
        // overflows (the software model stops on an overflow).
        int32_t highest = 4850 - static_cast<int32_t>(t.integerDigits.size());
        int32_t value = random() % 4 == 0 ? static_cast<int32_t>(random() % 30)
                                          : static_cast<int32_t>(random() % 10000) - 5200;
        if (value > highest)
            value = highest;
        t.exponentValue = value;
        t.exponent = random() % 2 == 0 ? "e" : "E";
        if (value < 0)
            t.exponent += "-";
        else if (random() % 3 == 0)
            t.exponent += "+";
        t.exponent += std::string(random() % 3, '0') + std::to_string(value < 0 ? -value : value);
    }
    // A sign must be followed by something.
    if (t.text() == t.sign)
        t.integerDigits = "0";
    return t;
}

void expectAgrees(const RealToken& t) {
    std::string text = t.text();
    Extended got;
    ASSERT_TRUE(parseReal(text, got)) << text;
    ExtendedBits want = extToBits(stepByStep(t));
    ExtendedBits bits = extToBits(got);
    ASSERT_TRUE(bits.signExponent == want.signExponent && bits.significand == want.significand)
        << text << ": " << std::hex << bits.signExponent << ":" << bits.significand
        << " instead of " << want.signExponent << ":" << want.significand;
}

// Where the integer runs out: the last digit that fits, the first that does
// not, before and after the point.
TEST(ParseRealDiff, AtTheEdgeOfTheInteger) {
    const char* const mantissas[] = {
        "18446744073709551615",
        "18446744073709551616",
        "18446744073709551617",
        "184467440737095516150",
        "184467440737095516159",
        "1844674407370955161.5",
        "1844674407370955161.6",
        "99999999999999999999",
        "9999999999999999999.9",
        "10000000000000000000",
        "00000000018446744073709551616",
        "12345678901234567890123456789",
        ".000000000000000000000000000001",
    };
    for (const char* mantissa : mantissas) {
        std::string text = mantissa;
        RealToken t;
        size_t point = text.find('.');
        t.point = point != std::string::npos;
        t.integerDigits = text.substr(0, point);
        t.fractionDigits = t.point ? text.substr(point + 1) : "";
        expectAgrees(t);
        t.sign = "-";
        t.exponent = "e-7";
        t.exponentValue = -7;
        expectAgrees(t);
    }
}

TEST(ParseRealDiff, AgreesOnRandomTokens) {
    uint64_t count = environmentNumber("GEOMBATCH_PARSE_REAL_DIFF_COUNT",
                                       GEOMBATCH_PARSE_REAL_DIFF_DEFAULT_COUNT);
    std::mt19937_64 random(environmentNumber("GEOMBATCH_PARSE_REAL_DIFF_SEED", 20261222));
    for (uint64_t i = 0; i < count; ++i) {
        expectAgrees(randomToken(random));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace
