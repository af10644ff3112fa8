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

// A real token whose front is a plain real (`plain`, scanned), followed by
// `rest`: the value of the whole token, or false when the rest is not an
// exponent.
bool finishReal(const PlainReal& plain, std::string_view rest, Extended& value);
