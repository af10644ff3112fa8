// Output on a `TextFile`: every result byte passes through `appendBytes`
// into the 128-byte buffer, which goes to the system whenever it fills and
// at `closeFile`.
#include "common/output.h"

#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/format_real.h"
#include "common/platform.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/types.h"

#include <cstring>

namespace {

constexpr int32_t spaceBlockSize = 64;
const uint8_t spaceBlock[spaceBlockSize] = {
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
};

} // namespace

void appendBytes(TextFile& file, const uint8_t* bytes, uint32_t count) {
    if (file.mode != modeOutput) {
        setIoResult(errorNotOpenForOutput);
        return;
    }
    for (;;) {
        uint32_t free = file.bufferSize - file.bufferPos;
        if (free > count) {
            std::memcpy(file.bufferPtr + file.bufferPos, bytes, count);
            file.bufferPos += count;
            return;
        }
        // Fill the buffer to the brim and hand it over at once.
        std::memcpy(file.bufferPtr + file.bufferPos, bytes, free);
        file.bufferPos += free;
        bytes += free;
        count -= free;
        int32_t code = file.inOutRoutine(file);
        if (code != 0) {
            setIoResult(code);
            return;
        }
    }
}

void appendSpaces(TextFile& file, Integer count) {
    if (count <= 0)
        return;
    while (count > spaceBlockSize) {
        count -= spaceBlockSize;
        appendBytes(file, spaceBlock, spaceBlockSize);
        if (IoResult != 0)
            return;
    }
    appendBytes(file, spaceBlock, static_cast<uint32_t>(count));
}

void writeText(TextFile& file, std::string_view text, Integer width) {
    appendSpaces(file, width - static_cast<int32_t>(text.size()));
    appendBytes(file, reinterpret_cast<const uint8_t*>(text.data()),
                static_cast<uint32_t>(text.size()));
}

void writeReal(TextFile& file, Real value, Integer width, Integer decimals) {
    RealText text;
    formatReal(extFromReal(value), width, decimals, text);
    writeText(file, std::string_view(text.chars, text.length), width);
}

// A result file is never left holding part of a result: when a write-out
// fails, or happens while a failure is pending (the stop comes at the end of
// the statement), the file is emptied again. The program still holds it, so
// nothing else can have written to it since. Nor is a whole result left
// behind a stop: from its first byte on, a request to stop from outside is
// held until the exit.
Integer writeBuffer(TextFile& file) {
    if (file.bufferPos == 0)
        return 0;
    platform.holdStopRequests();
    bool written = platform.writeBytes(file.handle, file.bufferPtr, file.bufferPos);
    // The bytes are gone either way: a failed write loses them.
    file.bufferPos = 0;
    Integer code = written ? 0 : static_cast<Integer>(platform.lastError());
    if (code != 0 || IoResult != 0)
        platform.truncateFile(file.handle);
    return code;
}

void flushFile(TextFile& file) {
    if (file.mode == modeInput)
        return;
    if (file.mode == modeOutput || file.mode == modeInOut) {
        int32_t code = file.flushRoutine(file);
        if (code != 0)
            setIoResult(code);
        return;
    }
    setIoResult(errorNotOpen);
}
