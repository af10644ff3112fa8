// The programs' two kinds of number: `Real`, an IEEE 754 binary64 value that
// every stored real is, and `Integer`, a 32-bit two's-complement value whose
// arithmetic wraps.
#pragma once

#include <cstdint>

using Real = double;
using Integer = int32_t;
