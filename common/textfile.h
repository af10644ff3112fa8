// The buffered text-file variable and its life cycle: binding a name,
// opening for reading or writing through the routine slots, closing; the
// pending error code and the test that ends every file statement.
// Operations never stop the program: they record a failure code in
// `IoResult` and go on; `checkIo` turns a pending code into a run-time stop.
#pragma once

#include "common/platform.h"
#include "common/types.h"

#include <cstdint>
#include <string_view>

struct TextFile;

// Each routine returns 0 for success, otherwise an error code.
using FileRoutine = Integer (*)(TextFile& file);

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
extern Integer IoResult;

// Stops the program when `IoResult` is not 0; the stop's address is the
// spot just after the call.
void checkIo();

void assignFile(TextFile& file, std::string_view name);
void resetFile(TextFile& file);
void rewriteFile(TextFile& file);
void closeFile(TextFile& file);
