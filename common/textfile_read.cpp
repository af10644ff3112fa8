// Reading: the input buffer, bytes, separators, number tokens and lines.
// The scanners work on the unread bytes between `bufferPos` and `bufferEnd`
// directly and refill the buffer only when it is used up, at the same
// points at which reading byte by byte would: the system sees the same
// read calls either way.
#include "common/textfile_read.h"

#include "common/extended.h"
#include "common/number_syntax.h"
#include "common/platform.h"
#include "common/textfile.h"
#include "common/textfile_internal.h"
#include "common/types.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint8_t endMarker = 26;
constexpr uint8_t lineFeed = 10;
constexpr uint8_t lastSeparator = 32;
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
bool refill(TextFile& file) {
    int32_t code = file.inOutRoutine(file);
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

// The searches below look at eight bytes at a time: each turns a word of
// eight buffer bytes into a mask with the top bit of every byte it stops
// at, and the first such byte in memory order is the answer.
constexpr uint64_t eachByte(uint8_t byte) {
    return 0x0101010101010101u * byte;
}

constexpr uint64_t topBits = eachByte(0x80);

// The bytes above 32, counting bytes 128 to 255.
uint64_t bytesAboveSeparator(uint64_t word) {
    // (b & 0x7F) + 0x5F reaches 0x80 exactly when b & 0x7F is 33 or more,
    // and never carries into the next byte.
    return (((word & eachByte(0x7F)) + eachByte(0x7F - lastSeparator)) | word) & topBits;
}

uint64_t bytesEqualTo(uint64_t word, uint8_t byte) {
    uint64_t x = word ^ eachByte(byte);
    // The non-zero bytes of x, without carries between bytes.
    uint64_t nonZero = (((x & eachByte(0x7F)) + eachByte(0x7F)) | x) & topBits;
    return nonZero ^ topBits;
}

// The index of the first marked byte of a non-zero mask.
uint32_t firstMarked(uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<uint32_t>(__builtin_ctzll(mask)) / 8;
    else
        return static_cast<uint32_t>(__builtin_clzll(mask)) / 8;
}

// Sixteen buffer bytes as one vector; a comparison gives -1 in each byte
// that matches and 0 in the others.
using ByteVector = uint8_t __attribute__((vector_size(16)));

// Whether a comparison marked any byte. Vectors go by reference only: by
// value they would change the calling convention on targets without vector
// registers.
template <typename Vector> bool anyMarked(const Vector& marks) {
    uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The first byte from `from` on before `to` at which a search stops, or
// `to`. The same test is given for a byte (`stopsAt`), for a word of eight
// bytes (`stopsIn`, marking the top bit of each such byte) and for a vector
// of sixteen (`stopsInVector`, whether any byte of it is such a byte).

// A long run: sixteen bytes a step until a vector holds the byte, which the
// words then find; the last few bytes one by one.
template <typename ByteTest, typename WordTest, typename VectorTest>
[[gnu::noinline]] const uint8_t* findFirstInRun(const uint8_t* from, const uint8_t* to,
                                                ByteTest stopsAt, WordTest stopsIn,
                                                VectorTest stopsInVector) {
    for (; to - from >= 16; from += 16) {
        ByteVector vector;
        std::memcpy(&vector, from, sizeof vector);
        if (stopsInVector(vector))
            break;
    }
    for (; to - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        uint64_t mask = stopsIn(word);
        if (mask != 0)
            return from + firstMarked(mask);
    }
    while (from < to && !stopsAt(*from))
        ++from;
    return from;
}

// Most searches end at the first byte or within the first word, which are
// tried here.
template <typename ByteTest, typename WordTest, typename VectorTest>
[[gnu::always_inline]] inline const uint8_t* findFirst(const uint8_t* from, const uint8_t* to,
                                                       ByteTest stopsAt, WordTest stopsIn,
                                                       VectorTest stopsInVector) {
    if (from < to && stopsAt(*from))
        return from;
    if (to - from >= 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        uint64_t mask = stopsIn(word);
        if (mask != 0)
            return from + firstMarked(mask);
        from += 8;
    }
    return findFirstInRun(from, to, stopsAt, stopsIn, stopsInVector);
}

// The first separator (a byte of 32 or less, the end marker included) at
// or after `from`, or `to`.
[[gnu::always_inline]] inline const uint8_t* findSeparator(const uint8_t* from, const uint8_t* to) {
    return findFirst(
        from, to, [](uint8_t byte) { return byte <= lastSeparator; },
        [](uint64_t word) { return bytesAboveSeparator(word) ^ topBits; },
        [](const ByteVector& vector) { return anyMarked(vector <= lastSeparator); });
}

// The first byte above 32 at or after `from`, or the first end marker when
// it ends the input, or `to`.
[[gnu::always_inline]] inline const uint8_t* findTokenStart(const uint8_t* from, const uint8_t* to,
                                                            bool markerEnds) {
    return findFirst(
        from, to,
        [markerEnds](uint8_t byte) {
            return byte > lastSeparator || (byte == endMarker && markerEnds);
        },
        [markerEnds](uint64_t word) {
            return bytesAboveSeparator(word) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
        },
        [markerEnds](const ByteVector& vector) {
            return markerEnds ? anyMarked((vector > lastSeparator) | (vector == endMarker))
                              : anyMarked(vector > lastSeparator);
        });
}

// The first line feed at or after `from`, or the first end marker when it
// ends the input, or `to`.
const uint8_t* findLineEnd(const uint8_t* from, const uint8_t* to, bool markerEnds) {
    return findFirst(
        from, to,
        [markerEnds](uint8_t byte) {
            return byte == lineFeed || (byte == endMarker && markerEnds);
        },
        [markerEnds](uint64_t word) {
            return bytesEqualTo(word, lineFeed) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
        },
        [markerEnds](const ByteVector& vector) {
            return markerEnds ? anyMarked((vector == lineFeed) | (vector == endMarker))
                              : anyMarked(vector == lineFeed);
        });
}

// Collects the next token: at most `cap` bytes above 32, ended by a
// separator (left unread, so that a following `skipLine` sees the line end
// that ended the number), by the end of the input or by the cap. A token
// that lies within the buffer is returned where it lies; one that goes on
// past a refill is gathered in `spare`, which has room for `cap` bytes.
[[gnu::noinline]] std::string_view collectToken(TextFile& file, char* spare, uint32_t cap) {
    uint32_t length = 0;
    while (length < cap) {
        if (file.bufferPos >= file.bufferEnd && !refill(file))
            break;
        const uint8_t* from = file.bufferPtr + file.bufferPos;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        uint32_t room = cap - length;
        const uint8_t* limit = static_cast<uint32_t>(end - from) > room ? from + room : end;
        const uint8_t* stop = findSeparator(from, limit);
        auto taken = static_cast<uint32_t>(stop - from);
        file.bufferPos += taken;
        bool complete = stop < end || length + taken == cap;
        if (complete && length == 0)
            return std::string_view(reinterpret_cast<const char*>(from), taken);
        std::memcpy(spare + length, from, taken);
        length += taken;
        if (complete)
            break;
    }
    return std::string_view(spare, length);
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

bool skipSeparators(TextFile& file) {
    if (!openForReading(file))
        return false;
    bool markerEnds = ctrlZEnds(file);
    for (;;) {
        if (file.bufferPos >= file.bufferEnd && !refill(file))
            return false;
        const uint8_t* from = file.bufferPtr + file.bufferPos;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* stop = findTokenStart(from, end, markerEnds);
        file.bufferPos += static_cast<uint32_t>(stop - from);
        if (stop < end)
            return *stop > lastSeparator;
    }
}

namespace {

// `skipSeparators`, then the token collected; false at the end of the
// input. Mostly the token lies within the buffer, and is found here without
// a call: the general steps run only when the separators or the token reach
// the end of the buffer, or the file is not open for reading.
[[gnu::always_inline]] inline bool takeToken(TextFile& file, char* spare, uint32_t cap,
                                             std::string_view& token) {
    if (file.mode == modeInput) {
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* from = findTokenStart(file.bufferPtr + file.bufferPos, end, ctrlZEnds(file));
        if (from<end&& * from> lastSeparator) {
            const uint8_t* limit = static_cast<uint32_t>(end - from) > cap ? from + cap : end;
            const uint8_t* stop = findSeparator(from, limit);
            if (stop < end || static_cast<uint32_t>(stop - from) == cap) {
                file.bufferPos = static_cast<uint32_t>(stop - file.bufferPtr);
                token = std::string_view(reinterpret_cast<const char*>(from),
                                         static_cast<size_t>(stop - from));
                return true;
            }
        }
    }
    if (!skipSeparators(file))
        return false;
    token = collectToken(file, spare, cap);
    return true;
}

} // namespace

Integer readInteger(TextFile& file) {
    char spare[integerTokenCap];
    std::string_view token;
    if (!takeToken(file, spare, integerTokenCap, token))
        return 0;
    int32_t value = 0;
    if (!parseInteger(token, value)) {
        setIoResult(errorInvalidNumber);
        return 0;
    }
    return value;
}

Extended readReal(TextFile& file) {
    char spare[realTokenCap];
    std::string_view token;
    if (!takeToken(file, spare, realTokenCap, token))
        return extFromInteger(0);
    Extended value;
    if (!parseReal(token, value)) {
        setIoResult(errorInvalidNumber);
        return extFromInteger(0);
    }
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
    // Mostly the line ends within the buffer, at a line feed.
    if (file.mode == modeInput) {
        const uint8_t* from = file.bufferPtr + file.bufferPos;
        const uint8_t* end = file.bufferPtr + file.bufferEnd;
        const uint8_t* stop = findLineEnd(from, end, ctrlZEnds(file));
        if (stop < end && *stop == lineFeed) {
            file.bufferPos = static_cast<uint32_t>(stop + 1 - file.bufferPtr);
            return;
        }
    }
    skipToLineEnd(file);
}
