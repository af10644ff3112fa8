// Multiplication of an extended value by a power of ten through three tables
// of rounded powers, at most three steps, each rounded.
#pragma once

#include "common/extended.h"
#include "common/types.h"

Extended scaleByPowerOfTen(Extended value, Integer n);
// Entry `index` of power table 1 (10^k), 2 (10^32k) or 3 (10^512k).
ExtendedBits powerOfTenTableEntry(int table, int index);
