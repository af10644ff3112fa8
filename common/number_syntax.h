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

// Any real token but a short plain real that is all of it, after the short
// scan of `parseRealInPlace` (`stop` is where it ended within the token, or
// null, as `scanShortPlainReal` gives it, with what it found in `plain`).
// Its value, or 0 with `valid` false when it is not a real token.
Extended parseRealAfterScan(std::string_view token, const char* stop, PlainReal plain, bool& valid);

// A real token as the reader hands it over: its bytes lie in memory that
// may be read from `storage` to `storageEnd` (the buffer, or the array that
// gathered them), in which the token ends at a separator, at the end of that
// memory or after the reader's cap. Nearly every token is a short plain
// real, which is then taken apart here, inline, where it lies, in a word or
// two: a scan that the separator stops as the token's end does. The value
// comes back as the unit's own (no extended value goes through memory);
// `valid` is set false when the token is not a real.
[[gnu::always_inline]] inline Extended parseRealInPlace(std::string_view token, const char* storage,
                                                        const char* storageEnd, bool& valid) {
    PlainReal plain;
    const char* stop = scanShortPlainReal(token.data(), storageEnd, storage, plain);
    if (stop == token.data() + token.size())
        return plainRealValue(plain);
    return parseRealAfterScan(token, stop, plain, valid);
}
