// The rendering of reals as text. Two roundings decide the digits, and both
// show in the results: the magnitude is scaled into 1 <= s < 16 and rounded,
// in extended arithmetic with ties to even, to a string of a carry digit and
// 18 digits; that string is then rounded half up at the last digit shown.
// Every product and quotient goes through the extended layer, so the digits
// are the same wherever the format is provided in software.
#include "common/format_real.h"

#include "common/extended.h"
#include "common/power_of_ten.h"
#include "common/types.h"

#include <cstring>

namespace {

// Field widths beyond this are padded by writeReal, not here.
constexpr int32_t maxFieldWidth = 255;
// A larger number of decimals is cut to this; the fixed form then just fits
// the 255 characters: sign, 37 integer digits, point, 216 decimals.
constexpr int32_t maxDecimals = 216;
// Above this decimal exponent (magnitudes from 2^120 on) only the exponent
// form is used.
constexpr int32_t maxFixedExponent = 35;

// Magnitudes below this are rendered in the fixed form without scaling.
constexpr int32_t unscaledLimit = 10;

// floor(b * 19728 / 65536) estimates the decimal exponent of 2^b from below;
// 19728 / 65536 = 0.301025390625 is slightly below log10 2.
constexpr int32_t decimalEstimateFactor = 19728;
constexpr int32_t decimalEstimateShift = 16;

// The scaled value is multiplied by 10^17 and rounded to an integer of 18
// digits; from 10^18 on the carry digit takes the extra leading digit.
constexpr int32_t digitScaleExponent = 17;
constexpr int32_t digitCount = 18;
constexpr int64_t carryLimit = 1000000000000000000;

// The exponent form shows 2 to 18 significant digits; its other characters
// are the sign, the point, "E", the exponent sign and four exponent digits.
constexpr int32_t minSignificantDigits = 2;
constexpr int32_t maxSignificantDigits = 18;
constexpr int32_t exponentFormExtra = 8;
constexpr int32_t exponentDigits = 4;

int32_t clampInt(int32_t value, int32_t low, int32_t high) {
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

void putChar(RealText& text, char c) {
    text.chars[text.length++] = c;
}

void putChars(RealText& text, const char* chars, int32_t count) {
    std::memcpy(text.chars + text.length, chars, static_cast<size_t>(count));
    text.length = static_cast<uint8_t>(text.length + count);
}

void putSpaces(RealText& text, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        putChar(text, ' ');
}

// Adds one unit at `position`; a digit that reaches 10 becomes "0" and the
// carry moves left. The carry digit D[0] is at most "1" with D[1] at most
// "5" (the scaled value is below 16), so the carry never runs past it.
void incrementDigit(DigitString& digits, int32_t position) {
    while (digits.digits[position] == '9') {
        digits.digits[position] = '0';
        --position;
    }
    ++digits.digits[position];
}

// Rounds half up at `position`: only the digit right after it counts.
void roundHalfUpAt(DigitString& digits, int32_t position) {
    if (digits.digits[position + 1] >= '5')
        incrementDigit(digits, position);
}

void formatNonFinite(Extended value, int32_t width, RealText& text) {
    const char* word = extIsNan(value) ? "Nan" : extSignBit(value) ? "-Inf" : "+Inf";
    int32_t length = static_cast<int32_t>(std::strlen(word));
    putSpaces(text, width - length);
    putChars(text, word, length);
}

// The fixed form for 0 <= e <= 35: the integer digits, and the point and the
// decimals when there are any.
void formatFixed(bool negative, int32_t e, Extended scaled, int32_t width, int32_t decimals,
                 RealText& text) {
    DigitString digits;
    makeDigits(scaled, digits);
    int32_t lastShown = e + 1 + decimals;
    // Beyond the 18th digit every digit is a zero: there is nothing to round.
    if (lastShown < digitCount)
        roundHalfUpAt(digits, lastShown);
    int32_t firstInteger = digits.digits[0] == '1' ? 0 : 1;
    int32_t integerCount = e + 2 - firstInteger;
    int32_t needed = (negative ? 1 : 0) + integerCount + (decimals > 0 ? 1 + decimals : 0);
    putSpaces(text, width - needed);
    if (negative)
        putChar(text, '-');
    putChars(text, digits.digits + firstInteger, integerCount);
    if (decimals > 0) {
        putChar(text, '.');
        putChars(text, digits.digits + e + 2, decimals);
    }
}

void putExponent(RealText& text, int32_t e) {
    putChar(text, 'E');
    putChar(text, e < 0 ? '-' : '+');
    int32_t magnitude = e < 0 ? -e : e;
    char exponent[exponentDigits];
    for (int32_t i = exponentDigits - 1; i >= 0; --i) {
        exponent[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    putChars(text, exponent, exponentDigits);
}

// The exponent form: d.ddd...E+eeee with sig significant digits.
void formatExponent(bool negative, int32_t e, Extended scaled, int32_t width, RealText& text) {
    int32_t significant =
        clampInt(width - exponentFormExtra, minSignificantDigits, maxSignificantDigits);
    DigitString digits;
    makeDigits(scaled, digits);
    int32_t first = 1;
    if (digits.digits[0] == '1') {
        first = 0;
        ++e;
    }
    int32_t last = first + significant - 1;
    // When the last digit shown is D[18] there is no digit after it.
    if (last < digitCount)
        roundHalfUpAt(digits, last);
    if (first == 1 && digits.digits[0] == '1') {
        // The carry ran out of D[1]: the digits are now "1" and zeros.
        first = 0;
        ++e;
    }
    putSpaces(text, width - (significant + exponentFormExtra));
    putChar(text, negative ? '-' : ' ');
    putChar(text, digits.digits[first]);
    putChar(text, '.');
    putChars(text, digits.digits + first + 1, significant - 1);
    putExponent(text, e);
}

} // namespace

void formatReal(Extended value, Integer width, Integer decimals, RealText& text) {
    text.length = 0;
    width = clampInt(width, 0, maxFieldWidth);
    if (extIsNan(value) || extIsInfinite(value)) {
        formatNonFinite(value, width, text);
        return;
    }
    // The sign bit decides, so -0.0 and negatives that show only zeros keep
    // their minus sign.
    bool negative = extSignBit(value);
    Extended magnitude = extAbs(value);
    Extended scaled;
    if (decimals < 0) {
        int32_t e = decimalScale(magnitude, scaled);
        formatExponent(negative, e, scaled, width, text);
        return;
    }
    decimals = clampInt(decimals, 0, maxDecimals);
    int32_t e = 0;
    scaled = magnitude;
    if (!extLess(magnitude, extFromInteger(unscaledLimit)))
        e = decimalScale(magnitude, scaled);
    if (e > maxFixedExponent)
        formatExponent(negative, e, scaled, width, text);
    else
        formatFixed(negative, e, scaled, width, decimals, text);
}

Integer decimalScale(Extended m, Extended& scaled) {
    int32_t e = 0;
    while (!extIsZero(m)) {
        // The product is signed and the shift rounds towards minus infinity.
        int32_t k = (extBinaryExponent(m) * decimalEstimateFactor) >> decimalEstimateShift;
        if (k == 0)
            break;
        e += k;
        m = scaleByPowerOfTen(m, -k);
    }
    scaled = m;
    return e;
}

void makeDigits(Extended scaled, DigitString& digits) {
    // 10^17 is exact in the first power table, so this is one product,
    // rounded once.
    Extended units = scaleByPowerOfTen(scaled, digitScaleExponent);
    int64_t n = extRoundToInt64(units);
    digits.digits[0] = '0';
    if (n >= carryLimit) {
        digits.digits[0] = '1';
        n -= carryLimit;
    }
    for (int32_t i = digitCount; i >= 1; --i) {
        digits.digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    std::memset(digits.digits + digitCount + 1, '0', digitStringSize - digitCount - 1);
}
