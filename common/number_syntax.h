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

// The rest of a real token whose front a plain-real scan has read
// (common/plain_real.h), for a token that is more than that plain real:
// `stop` is where the scan stopped, with what it found in `plain`, or null
// when it found none. Mostly an exponent follows; any other token goes by
// the whole syntax. False when the token is not a real.
bool parseRealAfterScan(std::string_view token, const char* stop, const PlainReal& plain,
                        Extended& value);
