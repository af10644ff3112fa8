// The rendering of reals: every digit, sign, point and space of a result
// comes from formatReal, so the cases pin down each path through it.
#include "common/extended.h"
#include "common/format_real.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string render(Extended value, int32_t width, int32_t decimals) {
    RealText text;
    formatReal(value, width, decimals, text);
    return std::string(text.chars, text.length);
}

std::string digitsOf(Extended scaled, int count) {
    DigitString digits;
    makeDigits(scaled, digits);
    return std::string(digits.digits, static_cast<size_t>(count));
}

Extended real(double value) {
    return extFromReal(value);
}

std::string spaces(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}
std::string zeros(int count) {
    return std::string(static_cast<size_t>(count), '0');
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNan = std::numeric_limits<double>::quiet_NaN();
constexpr double largestReal = std::numeric_limits<double>::max();
constexpr double smallestReal = std::numeric_limits<double>::denorm_min();
// The largest Real below 2^120, the last magnitude of the fixed form.
constexpr double belowTwoTo120 = 0x1.fffffffffffffp119;
// 2^-18: s * 10^17 is exactly 381469726562.5, a tie that goes to even.
constexpr double stageOneTie = 0x1p-18;

struct RenderCase {
    double value;
    int32_t width;
    int32_t decimals;
    std::string expected;
};

// clang-format off
const RenderCase renderCases[] = {
    // The results as the programs write them: width 0, 2 decimals.
    {0.0, 0, 2, "0.00"},
    {12.5, 0, 2, "12.50"},
    {0.125, 0, 2, "0.13"},
    {0.375, 0, 2, "0.38"},
    {2.675, 0, 2, "2.67"},
    {1.005, 0, 2, "1.00"},
    {0.005, 0, 2, "0.01"},
    {0.015, 0, 2, "0.02"},
    {0.045, 0, 2, "0.05"},
    {0.995, 0, 2, "1.00"},
    {99.995, 0, 2, "100.00"},
    {-0.0, 0, 2, "-0.00"},
    {-0.001, 0, 2, "-0.00"},
    {-0.005, 0, 2, "-0.01"},
    {123456789.125, 0, 2, "123456789.13"},
    {1e17, 0, 2, "100000000000000000.00"},
    {1e18, 0, 2, "1000000000000000000.00"},
    {1e20, 0, 2, "100000000000000000000.00"},
    {0x1p100, 0, 2, "1267650600228229400000000000000.00"},
    {1e36, 0, 2, "1000000000000000042000000000000000000.00"},
    {belowTwoTo120, 0, 2, "1329227995784915725000000000000000000.00"},
    {0x1p120, 0, 2, " 1.3E+0036"},
    {1.25e41, 0, 2, " 1.3E+0041"},
    {1e300, 0, 2, " 1.0E+0300"},
    {-1e300, 0, 2, "-1.0E+0300"},
    {largestReal, 0, 2, " 1.8E+0308"},
    {smallestReal, 0, 2, "0.00"},
    {infinity, 0, 2, "+Inf"},
    {-infinity, 0, 2, "-Inf"},
    {quietNan, 0, 2, "Nan"},

    // Other widths and numbers of decimals.
    {12.5, 8, 2, "   12.50"},
    {-12.5, 8, 2, "  -12.50"},
    {12.5, 8, 0, "      13"},
    {0.5, 0, 0, "1"},
    {2.5, 0, 0, "3"},
    {3.14159, 0, 4, "3.1416"},
    {1e-5, 0, 20, "0.00001000000000000000"},
    {0x1.5555555555555p-2, 0, 300, "0.33333333333333331" + zeros(199)},
    // Only 255 characters come from here; writeReal adds the other 45 spaces.
    {12.5, 300, 2, spaces(250) + "12.50"},
    {quietNan, 6, 2, "   Nan"},
    {-infinity, 6, 2, "  -Inf"},
    {1e300, 12, 2, " 1.000E+0300"},
    {12.5, 0, -1, " 1.3E+0001"},
    {12.5, 15, -1, " 1.250000E+0001"},
    {0.0, 0, -1, " 0.0E+0000"},
    {-0.0, 0, -1, "-0.0E+0000"},
    {smallestReal, 0, -1, " 4.9E-0324"},

    // Stage one ties to even in the 17th decimal; stage two rounds half up.
    {stageOneTie, 0, 17, "0.00000381469726562"},
    {stageOneTie, 0, 18, "0.000003814697265620"},
    {stageOneTie, 0, 16, "0.0000038146972656"},
    {stageOneTie, 0, 15, "0.000003814697266"},
    // 9.995 is stored below the tie, far enough to keep it.
    {9.995, 0, 2, "9.99"},
    {9.999, 0, 2, "10.00"},
    {-9.9996, 0, 3, "-10.000"},
    // Magnitudes from 10 to 16 keep their leading digit in the carry digit.
    {15.99, 0, 1, "16.0"},
    {10.0, 0, 0, "10"},
    {1e19, 0, 0, "10000000000000000000"},
    // No rounding once the 18 digits are all shown.
    {0x1.0000000000001p0, 0, 17, "1.00000000000000022"},
    {0x1.0000000000003p0, 0, 17, "1.00000000000000067"},
    {0x1.0000000000003p0, 0, 16, "1.0000000000000007"},
    {-0.0, 0, 0, "-0"},
    {0.49, 0, 0, "0"},
    // The fullest fixed text: sign, 37 integer digits, point, 216 decimals.
    {-belowTwoTo120, 0, 300, "-1329227995784915725000000000000000000." + zeros(216)},
    {1e35, 0, 0, "99999999999999996900000000000000000"},

    // Width clamps.
    {12.5, -5, 2, "12.50"},
    {12.5, 3, 2, "12.50"},
    {infinity, 2, 2, "+Inf"},
    {infinity, 255, 2, spaces(251) + "+Inf"},
    {infinity, 1000, -1, spaces(251) + "+Inf"},
    {-quietNan, 5, 2, "  Nan"},

    // Significant digits of the exponent form: width - 8, within 2 to 18.
    {12.5, 9, -1, " 1.3E+0001"},
    {12.5, 10, -1, " 1.3E+0001"},
    {12.5, 11, -1, " 1.25E+0001"},
    {-12.5, 11, -1, "-1.25E+0001"},
    {0x1.0000000000001p0, 26, -1, " 1.00000000000000022E+0000"},
    {0x1.0000000000001p0, 40, -1, spaces(14) + " 1.00000000000000022E+0000"},
    {0x1.0000000000001p0, 300, -1, spaces(229) + " 1.00000000000000022E+0000"},
    // Leading digit in the carry digit: 18 digits from D[0], rounded by D[18].
    {0x1.e000000000001p3, 26, -1, " 1.50000000000000018E+0001"},
    {1e-5, 0, -7, " 1.0E-0005"},
    {-1e-300, 0, -1, "-1.0E-0300"},
    // A carry out of D[1] moves the exponent up.
    {9.96e300, 0, -1, " 1.0E+0301"},
    {9.96e300, 0, 2, " 1.0E+0301"},
    {9.96, 0, -1, " 1.0E+0001"},
    {9.95, 0, -1, " 9.9E+0000"},
    {99.96, 10, -1, " 1.0E+0002"},
    {largestReal, 26, -1, " 1.79769313486231571E+0308"},
    // Scaled by 10^-291 only, to about 11.1: the 18th digit comes from D[18].
    {0x1.1caf55871783ap+970, 26, -1, " 1.10973749324062535E+0292"},
};
// clang-format on

} // namespace

TEST(FormatReal, RendersEveryPath) {
    for (const RenderCase& c : renderCases) {
        EXPECT_EQ(render(real(c.value), c.width, c.decimals), c.expected)
            << "value " << std::hexfloat << c.value << ", width " << c.width << ", decimals "
            << c.decimals;
    }
}

TEST(DecimalScale, ReachesOneToSixteen) {
    struct ScaleCase {
        double value;
        int32_t exponent;
        std::string digits;
    };
    const ScaleCase cases[] = {
        {1e20, 19, "1000000000000000000"},
        {123456789.125, 7, "1234567891250000000"},
        {0.0, 0, "0000000000000000000"},
        // From 10 to 16 nothing is scaled.
        {15.0, 0, "1500000000000000000"},
        // The estimate falls short from below and the value lands above 10.
        {0.001, -4, "1000000000000000021"},
        {0x1.1caf55871783ap+970, 291, "1109737493240625345"},
        {smallestReal, -324, "0494065645841246544"},
        {largestReal, 308, "0179769313486231571"},
    };
    for (const ScaleCase& c : cases) {
        Extended scaled;
        EXPECT_EQ(decimalScale(real(c.value), scaled), c.exponent) << c.value;
        EXPECT_EQ(digitsOf(scaled, 19), c.digits) << c.value;
    }
}

TEST(DecimalScale, GivesExactlyTenForOneETwenty) {
    Extended scaled;
    decimalScale(real(1e20), scaled);
    EXPECT_TRUE(extEqual(scaled, extFromInteger(10)));
}

TEST(MakeDigits, RoundsToEvenAndCarries) {
    struct DigitsCase {
        Extended scaled;
        std::string digits;
    };
    const DigitsCase cases[] = {
        {real(0.0), "0000000000000000000"},
        {real(1.0), "0100000000000000000"},
        {real(stageOneTie), "0000000381469726562"},
        // 3 * 2^-18: the tie 1144409179687.5 goes up to the even neighbour.
        {real(0x1.8p-17), "0000001144409179688"},
        // The largest extended values below 10 and 16 reach 10^18 and 1.6 * 10^18.
        {extFromBits({0x4002, 0x9FFFFFFFFFFFFFFF}), "1000000000000000000"},
        {extFromBits({0x4002, 0xFFFFFFFFFFFFFFFF}), "1600000000000000000"},
        {real(0x1.e000000000001p3), "1500000000000000178"},
    };
    for (const DigitsCase& c : cases)
        EXPECT_EQ(digitsOf(c.scaled, 19), c.digits);
}

TEST(MakeDigits, FillsLaterPositionsWithZeros) {
    DigitString digits;
    makeDigits(real(0x1.5555555555555p-2), digits);
    EXPECT_EQ(std::string(digits.digits, digitStringSize),
              "0033333333333333331" + zeros(digitStringSize - 19));
}
