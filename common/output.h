// Result output on a `TextFile` open for writing. Output bytes wait in the
// file's 128-byte buffer; a full buffer goes to the operating system in one
// write, the rest at `closeFile`.
#pragma once

#include "common/textfile.h"
#include "common/types.h"

#include <string_view>

void writeText(TextFile& file, std::string_view text, Integer width);
void writeReal(TextFile& file, Real value, Integer width, Integer decimals);
void flushFile(TextFile& file);
