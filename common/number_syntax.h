// The syntax and value of number tokens: integers (decimal, or hexadecimal
// after "$", "x" or "0x") and reals (digits, a point, an exponent), each
// token whole or not at all.
#pragma once

#include "common/extended.h"
#include "common/plain_real.h"
#include "common/types.h"

#include <string_view>

bool parseInteger(std::string_view token, Integer& value);
bool parseReal(std::string_view token, Extended& value);

// Any real token but a plain real that is all of it, after the scan of
// `parseRealInPlace` (`stop` is where the plain real at its front ended, or
// null when there is none, with what the scan found in `plain`): false when
// it is not a real token.
bool parseRealAfterScan(std::string_view token, const char* stop, const PlainReal& plain,
                        Extended& value);

// A real token as the reader hands it over: its bytes lie in memory that
// may be read from `storage` to `storageEnd` (the buffer, or the array that
// gathered them), in which the token ends at a separator, at the end of that
// memory or after the reader's cap. Nearly every token is a plain real,
// which is taken apart here, inline, where it lies: the short shape in a
// word or two (a scan that the separator stops as the token's end does), a
// longer one byte by byte. Its value comes back as the unit's own, so that
// on that way no extended value goes through memory; a token that is not a
// real gives 0 and sets `valid` false.
[[gnu::always_inline]] inline Extended parseRealInPlace(std::string_view token, const char* storage,
                                                        const char* storageEnd, bool& valid) {
    const char* end = token.data() + token.size();
    PlainReal plain;
    const char* stop = scanShortPlainReal(token.data(), storageEnd, storage, plain);
    if (stop == nullptr)
        stop = plainDigitsByByte(takePlainSign(token.data(), end, plain), end, plain);
    if (stop == end)
        return plainRealValue(plain);
    Extended value = extFromInteger(0);
    valid = parseRealAfterScan(token, stop, plain, value);
    return value;
}
