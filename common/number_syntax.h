// The syntax and value of number tokens: integers (decimal, or hexadecimal
// after "$", "x" or "0x") and reals (digits, a point, an exponent), each
// token whole or not at all.
#pragma once

#include "common/extended.h"
#include "common/types.h"

#include <string_view>

bool parseInteger(std::string_view token, Integer& value);
bool parseReal(std::string_view token, Extended& value);
