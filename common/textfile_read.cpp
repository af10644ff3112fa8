// Reading: the input buffer, bytes, separators, number tokens and lines.
#include "common/textfile_read.h"

#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/platform.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/types.h"

namespace {

constexpr uint8_t endMarker = 26;
constexpr uint8_t lineFeed = 10;
constexpr uint8_t lastSeparator = 32;
constexpr uint32_t integerTokenCap = 32;
constexpr uint32_t realTokenCap = 64;

void putBack(TextFile& file) {
    --file.bufferPos;
}

// Collects the next token (at most `cap` bytes) into `token`; the byte that
// ends it, a separator, is put back for a following `skipLine`.
uint32_t collectToken(TextFile& file, char* token, uint32_t cap) {
    uint32_t length = 0;
    uint8_t byte;
    while (length < cap && nextChar(file, byte)) {
        if (byte <= lastSeparator) {
            putBack(file);
            break;
        }
        token[length++] = static_cast<char>(byte);
    }
    token[length] = '\0';
    return length;
}

} // namespace

Integer fillBuffer(TextFile& file) {
    file.bufferEnd = 0;
    file.bufferPos = 0;
    uint32_t count = 0;
    if (!platform.readBytes(file.handle, file.bufferPtr, file.bufferSize, &count)) {
        int32_t code = static_cast<int32_t>(platform.lastError());
        // The writing end of a pipe was closed: that is the end of the file.
        return code == errorBrokenPipe ? 0 : code;
    }
    file.bufferEnd = count;
    return 0;
}

bool nextChar(TextFile& file, uint8_t& byte) {
    byte = endMarker;
    if (file.mode != modeInput) {
        setIoResult(errorNotOpenForInput);
        return false;
    }
    if (file.bufferPos >= file.bufferEnd) {
        int32_t code = file.inOutRoutine(file);
        if (code != 0) {
            setIoResult(code);
            return false;
        }
        if (file.bufferPos >= file.bufferEnd) {
            // Mark the end in the buffer, so that the system is not asked
            // again.
            file.bufferPtr[file.bufferPos] = endMarker;
            ++file.bufferEnd;
            return false;
        }
    }
    uint8_t next = file.bufferPtr[file.bufferPos];
    if (next == endMarker && (file.flags & flagCtrlZEnds) != 0)
        return false;
    ++file.bufferPos;
    byte = next;
    return true;
}

bool skipSeparators(TextFile& file) {
    uint8_t byte;
    while (nextChar(file, byte)) {
        if (byte > lastSeparator) {
            putBack(file);
            return true;
        }
    }
    return false;
}

Integer readInteger(TextFile& file) {
    if (!skipSeparators(file))
        return 0;
    char token[integerTokenCap + 1];
    uint32_t length = collectToken(file, token, integerTokenCap);
    int32_t value = 0;
    if (!parseInteger(std::string_view(token, length), value)) {
        setIoResult(errorInvalidNumber);
        return 0;
    }
    return value;
}

Extended readReal(TextFile& file) {
    Extended zero = extFromInteger(0);
    if (!skipSeparators(file))
        return zero;
    char token[realTokenCap + 1];
    uint32_t length = collectToken(file, token, realTokenCap);
    Extended value;
    if (!parseReal(std::string_view(token, length), value)) {
        setIoResult(errorInvalidNumber);
        return zero;
    }
    return value;
}

void skipLine(TextFile& file) {
    uint8_t byte;
    while (nextChar(file, byte)) {
        if (byte == lineFeed)
            return;
    }
}
