// The steps that the reading and the output side of a `TextFile` share
// inside the library, and that tests drive directly: the pending code, the
// two in/out routines, the byte reader and the output buffer.
#pragma once

#include "common/textfile.h"
#include "common/types.h"

#include <cstdint>

// Stores a non-zero code in `IoResult`, replacing any code already there.
void setIoResult(Integer code);

// The input in/out routine: the next block of the file into the buffer.
Integer fillBuffer(TextFile& file);
// Returns false at the end of the input (the byte is then 26).
bool nextChar(TextFile& file, uint8_t& byte);

// The output in/out routine: the waiting bytes to the operating system.
Integer writeBuffer(TextFile& file);
void appendBytes(TextFile& file, const uint8_t* bytes, uint32_t count);
void appendSpaces(TextFile& file, Integer count);
