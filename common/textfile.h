// The buffered text-file variable and number input. Operations never stop
// the program: they record a failure code in `IoResult` and go on; the
// `checkIo` that ends every file statement turns a pending code into a
// run-time stop.
#pragma once

#include "common/extended.h"
#include "common/platform.h"

#include <cstdint>
#include <string_view>

struct TextFile;

// Each routine returns 0 for success, otherwise an error code.
using FileRoutine = int32_t (*)(TextFile& file);

constexpr uint16_t modeClosed = 0xD7B0;
constexpr uint16_t modeInput = 0xD7B1;
constexpr uint16_t modeOutput = 0xD7B2;
constexpr uint16_t modeInOut = 0xD7B3;

constexpr uint32_t textBufferSize = 128;
constexpr uint32_t maxNameLength = 259;

// Bit 0 of `flags`: a byte 26 (Ctrl-Z) ends the input.
constexpr uint16_t flagCtrlZEnds = 1;

struct TextFile {
    PlatformHandle handle;
    uint16_t mode;
    uint16_t flags;
    uint32_t bufferSize;
    uint32_t bufferPos;
    uint32_t bufferEnd;
    uint8_t* bufferPtr;
    FileRoutine openRoutine;
    FileRoutine inOutRoutine;
    FileRoutine flushRoutine;
    FileRoutine closeRoutine;
    uint8_t userData[32];
    char name[maxNameLength + 1];
    uint8_t buffer[textBufferSize];
};

extern const uint8_t defaultTextFlags;
extern int32_t IoResult;

// Error codes of the file layer itself.
constexpr int32_t errorNotAssigned = 102;
constexpr int32_t errorNotOpen = 103;
constexpr int32_t errorNotOpenForInput = 104;
constexpr int32_t errorNotOpenForOutput = 105;
constexpr int32_t errorInvalidNumber = 106;
// A name without room in `name`, refused at opening.
constexpr int32_t errorNameTooLong = 206;
// The platform's "the writing end of the pipe was closed", read as end of file.
constexpr int32_t errorBrokenPipe = 109;

void setIoResult(int32_t code);
// Stops the program when `IoResult` is not 0; the stop's address is the
// spot just after the call.
void checkIo();

void assignFile(TextFile& file, std::string_view name);
void resetFile(TextFile& file);
void rewriteFile(TextFile& file);
void closeFile(TextFile& file);

int32_t readInteger(TextFile& file);
Extended readReal(TextFile& file);
void skipLine(TextFile& file);

// Internal steps, shared with the output side and open to tests.
int32_t fillBuffer(TextFile& file);
// Returns false at the end of the input (the byte is then 26).
bool nextChar(TextFile& file, uint8_t& byte);
// Returns false at the end of the input, true when a token follows.
bool skipSeparators(TextFile& file);
bool parseInteger(std::string_view token, int32_t& value);
bool parseReal(std::string_view token, Extended& value);
Extended scaleByPowerOfTen(Extended value, int32_t n);
// Entry `index` of power table 1 (10^k), 2 (10^32k) or 3 (10^512k).
ExtendedBits powerOfTenTableEntry(int table, int index);
