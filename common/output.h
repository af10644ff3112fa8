// Result output on a `TextFile` open for writing, and the rendering of reals.
// Output bytes wait in the file's 128-byte buffer; a full buffer goes to the
// operating system in one write, the rest at `closeFile`.
#pragma once

#include "common/extended.h"
#include "common/textfile.h"

#include <cstdint>
#include <string_view>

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

void writeText(TextFile& file, std::string_view text, int32_t width);
void writeReal(TextFile& file, double value, int32_t width, int32_t decimals);
void flushFile(TextFile& file);

// Internal steps, open to tests.
void appendBytes(TextFile& file, const uint8_t* bytes, uint32_t count);
void appendSpaces(TextFile& file, int32_t count);
int32_t writeBuffer(TextFile& file);

void formatReal(Extended value, int32_t width, int32_t decimals, RealText& text);
// For m >= 0: the decimal exponent e and the scaled value s, 1 <= s < 16,
// with m about s * 10^e.
int32_t decimalScale(Extended m, Extended& scaled);
void makeDigits(Extended scaled, DigitString& digits);
