// Reading: the input buffer, bytes, separators, number tokens and lines.
// The readers search the unread bytes between `bufferPos` and `bufferEnd`
// directly (common/byte_search.h) and refill the buffer only when it is
// used up, at the same points at which reading byte by byte would: the
// system sees the same read calls either way. A number reader finds its
// token's bytes, in place in the buffer or collected across a refill, and
// hands them once to the number syntax.
#include "common/textfile_read.h"

#include "common/byte_search.h"
#include "common/error_numbers.h"
#include "common/extended.h"
#include "common/number_syntax.h"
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

// A token's bytes where they lie, and the memory that holds them (the
// buffer, or the spare array that gathered them across a refill), which may
// be read too. Empty at the end of the input.
struct TokenBytes {
    std::string_view text;
    const char* storage;
    const char* storageEnd;
};

// The next token through the general steps: the separators skipped and the
// token's bytes taken up to a separator (left unread, so that a following
// `skipLine` sees the line end that ended the number), the end of the input
// or the cap, across refills where they reach the end of the buffer. A token
// that lies within the buffer is returned where it lies; one that goes on
// past a refill is gathered in `spare`, which has room for `cap` bytes.
[[gnu::noinline]] TokenBytes gatherToken(TextFile& file, char* spare, uint32_t cap) {
    if (file.mode == modeInput) {
        bool markerEnds = ctrlZEnds(file);
        bool begun = false;
        uint32_t length = 0;
        while (length < cap) {
            if (file.bufferPos >= file.bufferEnd && !refill(file))
                break;
            const uint8_t* from = file.bufferPtr + file.bufferPos;
            const uint8_t* end = file.bufferPtr + file.bufferEnd;
            if (!begun) {
                from = findTokenStart(from, end, markerEnds);
                file.bufferPos = static_cast<uint32_t>(from - file.bufferPtr);
                if (from == end)
                    continue;
                // An end marker: the end of the input.
                if (*from <= lastSeparator)
                    return {};
                begun = true;
            }
            const uint8_t* stop = findTokenEnd(from, tokenLimit(from, end, cap - length));
            auto taken = static_cast<uint32_t>(stop - from);
            file.bufferPos += taken;
            bool complete = stop < end || length + taken == cap;
            if (complete && length == 0) {
                const auto* buffer = reinterpret_cast<const char*>(file.bufferPtr);
                return {std::string_view(reinterpret_cast<const char*>(from), taken), buffer,
                        buffer + file.bufferEnd};
            }
            std::memcpy(spare + length, from, taken);
            length += taken;
            if (complete)
                break;
        }
        return {std::string_view(spare, length), spare, spare + length};
    }
    setIoResult(errorNotOpenForInput);
    return {};
}

// The next token, of at most `cap` bytes (`spare` has room for them).
// Mostly it starts within the first few unread bytes and ends within the
// buffer, and is found here without a call; any other goes through the
// general steps.
[[gnu::always_inline]] inline TokenBytes takeToken(TextFile& file, char* spare, uint32_t cap) {
    if (file.mode == modeInput) {
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* from =
            findNearbyTokenStart(file.bufferPtr + file.bufferPos, end, ctrlZEnds(file));
        if (from<end&& * from> lastSeparator) {
            const uint8_t* stop = findTokenEnd(from, tokenLimit(from, end, cap));
            auto length = static_cast<uint32_t>(stop - from);
            if (stop < end || length == cap) {
                file.bufferPos = static_cast<uint32_t>(stop - file.bufferPtr);
                const auto* buffer = reinterpret_cast<const char*>(file.bufferPtr);
                return {std::string_view(reinterpret_cast<const char*>(from), length), buffer,
                        buffer + file.bufferEnd};
            }
        }
    }
    return gatherToken(file, spare, cap);
}

} // namespace

Integer readInteger(TextFile& file) {
    char spare[integerTokenCap];
    TokenBytes token = takeToken(file, spare, integerTokenCap);
    if (token.text.empty())
        return 0;
    Integer value = 0;
    if (!parseInteger(token.text, value)) {
        setIoResult(errorInvalidNumber);
        return 0;
    }
    return value;
}

Extended readReal(TextFile& file) {
    char spare[realTokenCap];
    TokenBytes token = takeToken(file, spare, realTokenCap);
    if (token.text.empty())
        return extFromInteger(0);
    bool valid = true;
    Extended value = parseRealInPlace(token.text, token.storage, token.storageEnd, valid);
    if (!valid)
        setIoResult(errorInvalidNumber);
    return value;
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
