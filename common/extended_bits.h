// The stored form of an extended value: bit 15 of signExponent is the sign,
// bits 0-14 the biased exponent (bias 16383); bit 63 of significand is the
// integer bit.
#pragma once

#include <cstdint>

struct ExtendedBits {
    uint16_t signExponent;
    uint64_t significand;
};
