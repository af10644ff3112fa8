// Multiplication of an extended value by a power of ten through three tables
// of rounded powers, at most three steps, each rounded.
#pragma once

#include "common/extended.h"
#include "common/types.h"

#include <cstdint>

Extended scaleByPowerOfTen(Extended value, Integer n);

// 10^k for k = 0 to 31: the first table.
extern const ExtendedBits smallPowersOfTen[32];

// value / 10^places for places from 1 to 31: the one quotient that
// scaleByPowerOfTen(value, -places) forms.
inline Extended divideBySmallPowerOfTen(Extended value, int32_t places) {
    return extDiv(value, extFromBits(smallPowersOfTen[places]));
}

// Entry `index` of power table 1 (10^k), 2 (10^32k) or 3 (10^512k).
ExtendedBits powerOfTenTableEntry(int table, int index);
