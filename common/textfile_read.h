// Reading from a `TextFile` open for input: number tokens separated by any
// bytes of value 32 or less, and lines. A number missing at the end of the
// input reads as zero; a malformed token sets `IoResult` to 106.
#pragma once

#include "common/extended.h"
#include "common/textfile.h"
#include "common/types.h"

Integer readInteger(TextFile& file);
// The value in the extended format; the caller rounds it when it stores it.
Extended readReal(TextFile& file);
void skipLine(TextFile& file);
