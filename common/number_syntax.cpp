// The number syntax of the input: integer tokens (decimal or hexadecimal)
// and real tokens, each accepted only as a whole.
#include "common/number_syntax.h"

#include "common/extended.h"
#include "common/plain_real.h"
#include "common/power_of_ten.h"
#include "common/types.h"

#include <cstdint>

namespace {

// Decimal accumulation stops before it could pass 2^31.
constexpr uint32_t decimalStepLimit = 214748364;
constexpr uint32_t hexStepLimit = 0x0FFFFFFF;
constexpr uint32_t largestMagnitude = 2147483647;
constexpr uint32_t largestNegativeMagnitude = 2147483648u;
// Exponents beyond this are all the same to the scaling, which saturates.
constexpr int32_t exponentSaturation = 1000000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Strips an optional sign; returns whether it was "-".
bool takeSign(std::string_view& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-'))
        return false;
    bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

// Strips a hexadecimal prefix: "$", "x", "X", "0x" or "0X".
bool takeHexPrefix(std::string_view& text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        return true;
    }
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        text.remove_prefix(1);
        return true;
    }
    return false;
}

bool parseHexDigits(std::string_view digits, uint32_t& value) {
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        int digit = hexDigitValue(c);
        if (digit < 0 || value > hexStepLimit)
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

bool parseDecimalDigits(std::string_view digits, uint32_t& value) {
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        if (!isDigit(c) || value > decimalStepLimit)
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
}

// The mantissa as its digits build it, m := m * 10 + d for each digit d,
// before and after the point. While m stays below 2^64 every step is exact
// in the extended format too, whose significand has 64 bits, so the first
// nineteen digits, which always fit, are gathered in an integer and
// converted once. From the twentieth digit on the steps are made in the
// extended format, each product and sum rounded: exact still while m fits
// 64 bits, so that the value is that of the steps made one by one.

// Where the digits and the point of a mantissa end, and its value.
struct Mantissa {
    const char* end;
    // The point, or null.
    const char* point;
    Extended value;
};

// The steps from the twentieth digit on, from the exact value of the first
// nineteen, each rounded in the extended format. Rare, and kept off the
// common path.
[[gnu::noinline]] Mantissa roundedSteps(uint64_t exact, const char* p, const char* end,
                                        const char* point) {
    const Extended ten = extFromInteger(10);
    Extended m = extFromUnsigned64(exact);
    for (; p < end; ++p) {
        if (isDigit(*p))
            m = extAdd(extMul(m, ten), extFromInteger(*p - '0'));
        else if (*p == '.' && point == nullptr)
            point = p;
        else
            break;
    }
    return {p, point, m};
}

// The mantissa at the front of `text`: digits, optionally a point and more
// digits, each part possibly empty.
[[gnu::always_inline]] inline Mantissa takeMantissa(std::string_view text) {
    const char* end = text.data() + text.size();
    DigitRun run = gatherDigits(text.data(), end);
    if (run.full)
        return roundedSteps(run.exact, run.end, end, run.point);
    return {run.end, run.point, extFromUnsigned64(run.exact)};
}

// An exponent: "E" or "e", an optional sign, one or more digits, counted at
// their full value (saturating far beyond any useful scale).
bool takeExponent(std::string_view& text, int32_t& exponent) {
    exponent = 0;
    if (text.empty() || (text[0] != 'E' && text[0] != 'e'))
        return true;
    text.remove_prefix(1);
    bool negative = takeSign(text);
    if (text.empty() || !isDigit(text[0]))
        return false;
    while (!text.empty() && isDigit(text[0])) {
        if (exponent < exponentSaturation)
            exponent = exponent * 10 + (text[0] - '0');
        text.remove_prefix(1);
    }
    if (negative)
        exponent = -exponent;
    return true;
}

} // namespace

bool parseInteger(std::string_view token, Integer& value) {
    bool negative = takeSign(token);
    uint32_t magnitude;
    if (takeHexPrefix(token)) {
        if (!parseHexDigits(token, magnitude))
            return false;
    } else {
        if (!parseDecimalDigits(token, magnitude))
            return false;
        if (magnitude > (negative ? largestNegativeMagnitude : largestMagnitude))
            return false;
    }
    // Two's complement, negated with wrap-around.
    uint32_t pattern = negative ? 0u - magnitude : magnitude;
    value = static_cast<int32_t>(pattern);
    return true;
}

namespace {

// The rest of a real token after its mantissa: an exponent or nothing; then
// the value, scaled once by the power of ten. Inline, so that no extended
// value goes through memory on its way.
[[gnu::always_inline]] inline bool scaleByExponent(std::string_view rest, Extended mantissa,
                                                   int32_t fractionDigits, bool negative,
                                                   Extended& value) {
    int32_t exponent;
    if (!takeExponent(rest, exponent) || !rest.empty())
        return false;
    Extended scaled = scaleByPowerOfTen(mantissa, exponent - fractionDigits);
    value = negative ? extNeg(scaled) : scaled;
    return true;
}

// Any real token by the whole syntax: a sign, a mantissa of any length, an
// exponent.
bool parseGeneralReal(std::string_view token, Extended& value) {
    bool negative = takeSign(token);
    // A sign must be followed by at least one more character.
    if (token.empty())
        return false;
    Mantissa m = takeMantissa(token);
    auto fractionDigits = static_cast<int32_t>(m.point != nullptr ? m.end - m.point - 1 : 0);
    token.remove_prefix(static_cast<size_t>(m.end - token.data()));
    return scaleByExponent(token, m.value, fractionDigits, negative, value);
}

} // namespace

bool parseRealAfterScan(std::string_view token, const char* stop, const PlainReal& plain,
                        Extended& value) {
    // Mostly a plain real with an exponent after it (at `stop`); any other
    // shape by the whole syntax.
    if (stop == nullptr)
        return parseGeneralReal(token, value);
    const char* end = token.data() + token.size();
    return scaleByExponent(std::string_view(stop, static_cast<size_t>(end - stop)),
                           extFromUnsigned64(plain.mantissa), plain.fractionDigits, plain.negative,
                           value);
}

bool parseReal(std::string_view token, Extended& value) {
    // Nearly every token is a plain real, or one with an exponent.
    const char* end = token.data() + token.size();
    PlainReal plain;
    const char* stop = scanPlainReal(token.data(), end, plain);
    if (stop == end) {
        value = plainRealValue(plain);
        return true;
    }
    return parseRealAfterScan(token, stop, plain, value);
}
