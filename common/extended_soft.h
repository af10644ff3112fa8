// The extended format in software (see common/extended.h for the interface):
// the value is its stored form, and every operation is the softfloat80
// model. A condition that stops the program is reported at the call of the
// operation, just after it, as `checkIo` reports its stops.
#pragma once

#include "common/extended_bits.h"
#include "common/extended_choice.h"
#include "common/types.h"

// Declared only where the model is the chosen form.
#if defined(GEOMBATCH_SOFT_EXTENDED)

#include <cstdint>

struct Extended {
    uint64_t significand;
    uint16_t signExponent;
};

Extended extFromBits(ExtendedBits bits);
ExtendedBits extToBits(Extended value);

Extended extFromInteger(Integer value);
Extended extFromUnsigned64(uint64_t value);
Extended extFromReal(Real value);
Real extToReal(Extended value);
int64_t extRoundToInt64(Extended value);

Extended extAdd(Extended a, Extended b);
Extended extSub(Extended a, Extended b);
Extended extMul(Extended a, Extended b);
Extended extDiv(Extended a, Extended b);
Extended extNeg(Extended value);
Extended extAbs(Extended value);

bool extEqual(Extended a, Extended b);
bool extLess(Extended a, Extended b);
bool extIsZero(Extended value);

bool extSignBit(Extended value);

void extInitUnit(uint16_t controlWord);
void restoreSystemFloatingPoint();

#endif
