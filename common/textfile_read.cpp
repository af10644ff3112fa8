// Reading: the input buffer, bytes, separators, number tokens and lines.
// The readers search the unread bytes between `bufferPos` and `bufferEnd`
// directly (common/byte_search.h) and refill the buffer only when it is
// used up, at the same points at which reading byte by byte would: the
// system sees the same read calls either way. A real is mostly read in one
// pass where it lies: the scan of its plain digits stops at the separator
// that ends the token. Any other token's bytes are found, in place in the
// buffer or gathered across a refill, and handed once to the number syntax.
#include "common/textfile_read.h"

#include "common/byte_search.h"
#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/plain_real.h"
#include "common/platform.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/types.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t integerTokenCap = 32;
constexpr uint32_t realTokenCap = 64;

bool ctrlZEnds(const TextFile& file) {
    return (file.flags & flagCtrlZEnds) != 0;
}

// Only a file open for reading can be read; anything else reads as the end
// of the input, with code 104.
bool openForReading(const TextFile& file) {
    if (file.mode == modeInput)
        return true;
    setIoResult(errorNotOpenForInput);
    return false;
}

// Called when the buffer is used up. False when nothing more came: a
// failure (recorded; the next call asks the system again), or the end of
// the file, which leaves an end marker in the buffer so that the system is
// not asked again.
[[gnu::always_inline]] inline bool refill(TextFile& file) {
    // The routine is nearly always the library's own, called here directly.
    int32_t code = file.inOutRoutine == fillBuffer ? fillBuffer(file) : file.inOutRoutine(file);
    if (code != 0) {
        setIoResult(code);
        return false;
    }
    if (file.bufferPos >= file.bufferEnd) {
        file.bufferPtr[file.bufferPos] = endMarker;
        ++file.bufferEnd;
        return false;
    }
    return true;
}

// Where a token from `from` on must end at the latest: after `cap` bytes,
// or at `end`.
template <typename Byte> const Byte* tokenLimit(const Byte* from, const Byte* end, uint32_t cap) {
    return static_cast<uint32_t>(end - from) > cap ? from + cap : end;
}

} // namespace

Integer fillBuffer(TextFile& file) {
    file.bufferEnd = 0;
    file.bufferPos = 0;
    uint32_t count = 0;
    if (!platform.readBytes(file.handle, file.bufferPtr, file.bufferSize, &count)) {
        int32_t code = static_cast<int32_t>(platform.lastError());
        // The writing end of a pipe was closed: that is the end of the file.
        return code == systemBrokenPipe ? 0 : code;
    }
    file.bufferEnd = count;
    return 0;
}

bool nextChar(TextFile& file, uint8_t& byte) {
    byte = endMarker;
    if (!openForReading(file))
        return false;
    if (file.bufferPos >= file.bufferEnd && !refill(file))
        return false;
    uint8_t next = file.bufferPtr[file.bufferPos];
    if (next == endMarker && ctrlZEnds(file))
        return false;
    ++file.bufferPos;
    byte = next;
    return true;
}

namespace {

// Whether `p`, before `end`, holds a byte of a token.
inline bool tokenByteAt(const uint8_t* p, const uint8_t* end) {
    return p < end && isTokenByte(*p);
}

// The first byte of the next token, the separators before it taken across
// refills; null at the end of the input.
[[gnu::noinline]] const uint8_t* skipToToken(TextFile& file) {
    if (!openForReading(file))
        return nullptr;
    bool markerEnds = ctrlZEnds(file);
    for (;;) {
        if (file.bufferPos >= file.bufferEnd && !refill(file))
            return nullptr;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* from = findTokenStart(file.bufferPtr + file.bufferPos, end, markerEnds);
        file.bufferPos = static_cast<uint32_t>(from - file.bufferPtr);
        // Else an end marker: the end of the input.
        if (from < end)
            return isTokenByte(*from) ? from : nullptr;
    }
}

// The first byte of the next token when it lies within the first few
// unread bytes, as it mostly does; else null.
[[gnu::always_inline]] inline const uint8_t* findNearbyToken(const TextFile& file) {
    if (file.mode != modeInput)
        return nullptr;
    const uint8_t* end = file.bufferPtr + file.bufferEnd;
    const uint8_t* from =
        findNearbyTokenStart(file.bufferPtr + file.bufferPos, end, ctrlZEnds(file));
    return tokenByteAt(from, end) ? from : nullptr;
}

// The token whose first byte is at `bufferPos`, taken through the general
// steps: its bytes up to a separator (left unread, so that a following
// `skipLine` sees the line end that ended the number), the end of the input
// or the cap, across refills, gathered in `spare` (room for `cap` bytes)
// where they go on past the end of the buffer.
[[gnu::noinline]] std::string_view gatherToken(TextFile& file, char* spare, uint32_t cap) {
    uint32_t length = 0;
    while (length < cap) {
        if (file.bufferPos >= file.bufferEnd && !refill(file))
            break;
        const uint8_t* from = file.bufferPtr + file.bufferPos;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* stop = findTokenEnd(from, tokenLimit(from, end, cap - length));
        auto taken = static_cast<uint32_t>(stop - from);
        file.bufferPos += taken;
        bool complete = stop < end || length + taken == cap;
        if (complete && length == 0)
            return {reinterpret_cast<const char*>(from), taken};
        std::memcpy(spare + length, from, taken);
        length += taken;
        if (complete)
            break;
    }
    return {spare, length};
}

// The token that begins at `from`, in the buffer, of at most `cap` bytes:
// where it lies when it ends within the buffer, else gathered.
[[gnu::always_inline]] inline std::string_view takeTokenAt(TextFile& file, const uint8_t* from,
                                                           char* spare, uint32_t cap) {
    const uint8_t* end = file.bufferPtr + file.bufferEnd;
    const uint8_t* stop = findTokenEnd(from, tokenLimit(from, end, cap));
    auto length = static_cast<uint32_t>(stop - from);
    if (stop < end || length == cap) {
        file.bufferPos = static_cast<uint32_t>(stop - file.bufferPtr);
        return {reinterpret_cast<const char*>(from), length};
    }
    file.bufferPos = static_cast<uint32_t>(from - file.bufferPtr);
    return gatherToken(file, spare, cap);
}

// A real token that a valid one is not (code 106): its value is 0.
Extended refuseReal() {
    setIoResult(errorInvalidNumber);
    return extFromInteger(0);
}

// Whether `p`, before `end`, holds a separator, which ends a token there.
inline bool separatorAt(const char* p, const char* end) {
    return p < end && !isTokenByte(static_cast<uint8_t>(*p));
}

// The real token at `from`, in the buffer, that is not a short plain real
// ended by a separator (`stop`: where the short scan stopped, or null, with
// what it found in `plain`): a longer plain real, scanned on byte by byte;
// a plain real with an exponent or other bytes after it, whose end is
// searched from there on; any other token by the whole syntax. A token that
// goes on past the end of the buffer is gathered and read by the whole
// syntax.
[[gnu::noinline]] Extended readRealBeyondShort(TextFile& file, const char* from, const char* stop,
                                               PlainReal& plain) {
    const auto* buffer = reinterpret_cast<const char*>(file.bufferPtr);
    const char* end = buffer + file.bufferEnd;
    const char* limit = tokenLimit(from, end, realTokenCap);
    if (stop == nullptr)
        stop = plainDigitsByByte(takePlainSign(from, limit, plain), limit, plain);
    bool plainWhole = stop != nullptr && separatorAt(stop, end);
    const char* tokenEnd = stop;
    if (!plainWhole)
        tokenEnd = reinterpret_cast<const char*>(
            findTokenEnd(reinterpret_cast<const uint8_t*>(stop != nullptr ? stop : from),
                         reinterpret_cast<const uint8_t*>(limit)));
    auto length = static_cast<uint32_t>(tokenEnd - from);
    Extended value = extFromInteger(0);
    if (tokenEnd == end && length < realTokenCap) {
        char spare[realTokenCap];
        file.bufferPos = static_cast<uint32_t>(from - buffer);
        if (!parseReal(gatherToken(file, spare, realTokenCap), value))
            return refuseReal();
        return value;
    }
    file.bufferPos = static_cast<uint32_t>(tokenEnd - buffer);
    if (plainWhole)
        return plainRealValue(plain);
    if (!parseRealAfterScan(std::string_view(from, length), stop, plain, value))
        return refuseReal();
    return value;
}

// The real token that begins at `from`, in the buffer. Nearly every one is
// a short plain real followed by a separator within the buffer: one scan
// takes it apart, and where it stops the token ends.
[[gnu::always_inline]] inline Extended readRealAt(TextFile& file, const uint8_t* from) {
    const auto* buffer = reinterpret_cast<const char*>(file.bufferPtr);
    const char* end = buffer + file.bufferEnd;
    const auto* text = reinterpret_cast<const char*>(from);
    PlainReal plain;
    const char* stop = scanShortPlainReal(text, end, buffer, plain);
    if (stop == nullptr || !separatorAt(stop, end))
        return readRealBeyondShort(file, text, stop, plain);
    file.bufferPos = static_cast<uint32_t>(stop - buffer);
    return plainRealValue(plain);
}

// A real whose token does not start nearby: after the separators, across
// refills.
[[gnu::noinline]] Extended readRealAfterSeparators(TextFile& file) {
    const uint8_t* from = skipToToken(file);
    if (from == nullptr)
        return extFromInteger(0);
    return readRealAt(file, from);
}

} // namespace

Integer readInteger(TextFile& file) {
    const uint8_t* from = findNearbyToken(file);
    if (from == nullptr)
        from = skipToToken(file);
    if (from == nullptr)
        return 0;
    char spare[integerTokenCap];
    Integer value = 0;
    if (!parseInteger(takeTokenAt(file, from, spare, integerTokenCap), value)) {
        setIoResult(errorInvalidNumber);
        return 0;
    }
    return value;
}

Extended readReal(TextFile& file) {
    const uint8_t* from = findNearbyToken(file);
    if (from == nullptr)
        return readRealAfterSeparators(file);
    return readRealAt(file, from);
}

namespace {

// Takes the rest of the line up to and with its line feed; at an end marker
// stops before it.
[[gnu::noinline]] void skipToLineEnd(TextFile& file) {
    if (!openForReading(file))
        return;
    bool markerEnds = ctrlZEnds(file);
    for (;;) {
        if (file.bufferPos >= file.bufferEnd && !refill(file))
            return;
        const uint8_t* from = file.bufferPtr + file.bufferPos;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* stop = findLineEnd(from, end, markerEnds);
        file.bufferPos += static_cast<uint32_t>(stop - from);
        if (stop < end) {
            // A line feed is taken; an end marker stays for every later read.
            if (*stop == lineFeed)
                ++file.bufferPos;
            return;
        }
    }
}

} // namespace

void skipLine(TextFile& file) {
    // Mostly the line ends at the next byte, just after the last number.
    if (file.mode == modeInput && file.bufferPos < file.bufferEnd &&
        file.bufferPtr[file.bufferPos] == lineFeed) {
        ++file.bufferPos;
        return;
    }
    skipToLineEnd(file);
}
