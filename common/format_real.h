// The rendering of a real as text, in two stages: the value is rounded in
// extended arithmetic to a digit string of fixed precision, and that string
// is rounded half up to the requested number of decimals.
#pragma once

#include "common/extended.h"
#include "common/types.h"

#include <cstdint>

// A rendered real: at most 255 characters.
struct RealText {
    uint8_t length;
    char chars[255];
};

// The digit string of `makeDigits`: position 0 the carry digit, 1 to 18 the
// digits, later positions "0" when more are asked for.
constexpr int digitStringSize = 256;
struct DigitString {
    char digits[digitStringSize];
};

void formatReal(Extended value, Integer width, Integer decimals, RealText& text);
// For m >= 0: the decimal exponent e and the scaled value s, 1 <= s < 16,
// with m about s * 10^e.
Integer decimalScale(Extended m, Extended& scaled);
void makeDigits(Extended scaled, DigitString& digits);
