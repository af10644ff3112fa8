// Reading: the input buffer, bytes, separators, number tokens and lines.
// The scanners work on the unread bytes between `bufferPos` and `bufferEnd`
// directly and refill the buffer only when it is used up, at the same
// points at which reading byte by byte would: the system sees the same
// read calls either way.
#include "common/textfile_read.h"

#include "common/byte_lanes.h"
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

// The searches below look at eight bytes at a time: each turns a word of
// eight buffer bytes into a mask with the top bit of every byte it stops
// at, and the first such byte in memory order is the answer.

// The bytes above 32, counting bytes 128 to 255.
uint64_t bytesAboveSeparator(uint64_t word) {
    // (b & 0x7F) + 0x5F reaches 0x80 exactly when b & 0x7F is 33 or more,
    // and never carries into the next byte.
    return (((word & eachByte(0x7F)) + eachByte(0x7F - lastSeparator)) | word) & topBits;
}

uint64_t bytesEqualTo(uint64_t word, uint8_t byte) {
    return nonZeroLanes(word ^ eachByte(byte)) ^ topBits;
}

// Sixteen buffer bytes as one vector. The vector searches mark the bytes
// they stop at with a non-zero byte.
using ByteVector = uint8_t __attribute__((vector_size(16)));

// Whether a vector has any non-zero byte. Vectors go by reference only: by
// value they would change the calling convention on targets without vector
// registers.
bool anyMarked(const ByteVector& marks) {
    uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The top bit set in each byte above 32: b + 95 reaches 128 from b = 33
// on (wrapping round for the bytes of 128 and above, which have it
// anyway).
void markAboveSeparator(const ByteVector& vector, ByteVector& marks) {
    marks = ((vector + (0x80 - lastSeparator - 1)) | vector) & 0x80;
}

// The greater byte of the two in each place.
void greatestBytes(const ByteVector& a, const ByteVector& b, ByteVector& greatest) {
    greatest = a > b ? a : b;
}

// -1 in each byte equal to `byte`, 0 elsewhere.
void markEqualTo(const ByteVector& vector, uint8_t byte, ByteVector& marks) {
    marks = reinterpret_cast<ByteVector>(vector == byte);
}

// Adds the end markers to `marks`, when they end the input.
[[gnu::always_inline]] inline void addEndMarkers(const ByteVector& vector, bool markerEnds,
                                                 ByteVector& marks) {
    if (markerEnds) {
        ByteVector ends;
        markEqualTo(vector, endMarker, ends);
        marks |= ends;
    }
}

// Whether any of four vectors holds a byte that `marksIn` marks.
template <typename VectorTest>
bool anyMarkedInFour(VectorTest marksIn, const ByteVector& v0, const ByteVector& v1,
                     const ByteVector& v2, const ByteVector& v3) {
    ByteVector m0;
    ByteVector m1;
    ByteVector m2;
    ByteVector m3;
    marksIn(v0, m0);
    marksIn(v1, m1);
    marksIn(v2, m2);
    marksIn(v3, m3);
    ByteVector any = (m0 | m1) | (m2 | m3);
    return anyMarked(any);
}

// The sixty-four bytes from `from` on, as four vectors, given to the test
// of four vectors.
template <typename FourTest>
[[gnu::always_inline]] inline bool stopsInSixtyFour(const uint8_t* from, FourTest stopsInFour) {
    ByteVector v0;
    ByteVector v1;
    ByteVector v2;
    ByteVector v3;
    std::memcpy(&v0, from, sizeof v0);
    std::memcpy(&v1, from + 16, sizeof v1);
    std::memcpy(&v2, from + 32, sizeof v2);
    std::memcpy(&v3, from + 48, sizeof v3);
    return stopsInFour(v0, v1, v2, v3);
}

// The first byte from `from` on before `to` at which a search stops, or
// `to`. The same test is given for a byte (`stopsAt`), for a word of eight
// bytes (`stopsIn`, marking the top bit of each such byte), for a vector of
// sixteen (`marksIn`, making each such byte non-zero) and for four vectors
// (`stopsInFour`, whether any of them holds such a byte).

// A long run: sixty-four bytes a step, then sixteen, until a vector holds
// the byte, which the words then find; the last few bytes one by one.
template <typename ByteTest, typename WordTest, typename VectorTest, typename FourTest>
[[gnu::noinline]] const uint8_t* findFirstInRun(const uint8_t* from, const uint8_t* to,
                                                ByteTest stopsAt, WordTest stopsIn,
                                                VectorTest marksIn, FourTest stopsInFour) {
    // A whole block, as after a refill, in one step.
    if (to - from >= 128) {
        bool inFirstHalf = stopsInSixtyFour(from, stopsInFour);
        bool inSecondHalf = stopsInSixtyFour(from + 64, stopsInFour);
        if (!inFirstHalf && !inSecondHalf) {
            from += 128;
            if (from == to)
                return to;
        }
    }
    for (; to - from >= 64; from += 64) {
        if (stopsInSixtyFour(from, stopsInFour))
            break;
    }
    for (; to - from >= 16; from += 16) {
        ByteVector vector;
        std::memcpy(&vector, from, sizeof vector);
        ByteVector marks;
        marksIn(vector, marks);
        if (anyMarked(marks))
            break;
    }
    for (; to - from >= 8; from += 8) {
        uint64_t mask = stopsIn(loadLanes(from));
        if (mask != 0)
            return from + firstMarkedLane(mask);
    }
    while (from < to && !stopsAt(*from))
        ++from;
    return from;
}

// Most searches end at the first byte or within the first word, which are
// tried here; a long stretch, as after a refill, goes to the run at once.
template <typename ByteTest, typename WordTest, typename VectorTest, typename FourTest>
[[gnu::always_inline]] inline const uint8_t* findFirst(const uint8_t* from, const uint8_t* to,
                                                       ByteTest stopsAt, WordTest stopsIn,
                                                       VectorTest marksIn, FourTest stopsInFour) {
    if (from < to && stopsAt(*from))
        return from;
    if (to - from >= 8 && to - from < 64) {
        uint64_t mask = stopsIn(loadLanes(from));
        if (mask != 0)
            return from + firstMarkedLane(mask);
        from += 8;
    }
    return findFirstInRun(from, to, stopsAt, stopsIn, marksIn, stopsInFour);
}

// The first separator (a byte of 32 or less, the end marker included) at
// or after `from`, or `to`.
[[gnu::always_inline]] inline const uint8_t* findSeparator(const uint8_t* from, const uint8_t* to) {
    auto marksIn = [](const ByteVector& vector, ByteVector& marks) {
        markAboveSeparator(vector, marks);
        marks ^= 0x80;
    };
    return findFirst(
        from, to, [](uint8_t byte) { return byte <= lastSeparator; },
        [](uint64_t word) { return bytesAboveSeparator(word) ^ topBits; }, marksIn,
        [marksIn](const ByteVector& v0, const ByteVector& v1, const ByteVector& v2,
                  const ByteVector& v3) { return anyMarkedInFour(marksIn, v0, v1, v2, v3); });
}

// Where a search for the next token stops: at a byte above 32, or at an
// end marker when it ends the input.
bool startsToken(uint8_t byte, bool markerEnds) {
    return byte > lastSeparator || (byte == endMarker && markerEnds);
}

uint64_t tokenStartsIn(uint64_t word, bool markerEnds) {
    return bytesAboveSeparator(word) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
}

// The first byte above 32 at or after `from`, or the first end marker when
// it ends the input, or `to`.
[[gnu::always_inline]] inline const uint8_t* findTokenStart(const uint8_t* from, const uint8_t* to,
                                                            bool markerEnds) {
    return findFirst(
        from, to, [markerEnds](uint8_t byte) { return startsToken(byte, markerEnds); },
        [markerEnds](uint64_t word) { return tokenStartsIn(word, markerEnds); },
        [markerEnds](const ByteVector& vector, ByteVector& marks) {
            markAboveSeparator(vector, marks);
            addEndMarkers(vector, markerEnds, marks);
        },
        [markerEnds](const ByteVector& v0, const ByteVector& v1, const ByteVector& v2,
                     const ByteVector& v3) {
            // Above 32 anywhere: in the greatest bytes of the four. An end
            // marker is made the greatest byte of all first.
            ByteVector e0 = v0;
            ByteVector e1 = v1;
            ByteVector e2 = v2;
            ByteVector e3 = v3;
            addEndMarkers(v0, markerEnds, e0);
            addEndMarkers(v1, markerEnds, e1);
            addEndMarkers(v2, markerEnds, e2);
            addEndMarkers(v3, markerEnds, e3);
            ByteVector greatest;
            greatestBytes(e0, e1, greatest);
            ByteVector other;
            greatestBytes(e2, e3, other);
            greatestBytes(greatest, other, greatest);
            ByteVector marks;
            markAboveSeparator(greatest, marks);
            return anyMarked(marks);
        });
}

// The same within the first few bytes only, where tokens mostly start: at
// once, after one blank or within the first word. Null when the search
// goes on.
[[gnu::always_inline]] inline const uint8_t*
findNearbyTokenStart(const uint8_t* from, const uint8_t* to, bool markerEnds) {
    if (from < to && startsToken(from[0], markerEnds))
        return from;
    if (to - from >= 2 && startsToken(from[1], markerEnds))
        return from + 1;
    if (to - from >= 8) {
        uint64_t mask = tokenStartsIn(loadLanes(from), markerEnds);
        if (mask != 0)
            return from + firstMarkedLane(mask);
    }
    return nullptr;
}

// The first line feed at or after `from`, or the first end marker when it
// ends the input, or `to`.
const uint8_t* findLineEnd(const uint8_t* from, const uint8_t* to, bool markerEnds) {
    auto marksIn = [markerEnds](const ByteVector& vector, ByteVector& marks) {
        markEqualTo(vector, lineFeed, marks);
        addEndMarkers(vector, markerEnds, marks);
    };
    return findFirst(
        from, to,
        [markerEnds](uint8_t byte) {
            return byte == lineFeed || (byte == endMarker && markerEnds);
        },
        [markerEnds](uint64_t word) {
            return bytesEqualTo(word, lineFeed) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
        },
        marksIn,
        [marksIn](const ByteVector& v0, const ByteVector& v1, const ByteVector& v2,
                  const ByteVector& v3) { return anyMarkedInFour(marksIn, v0, v1, v2, v3); });
}

// Where a token from `from` on must end at the latest: after `cap` bytes,
// or at `end`.
template <typename Byte> const Byte* tokenLimit(const Byte* from, const Byte* end, uint32_t cap) {
    return static_cast<uint32_t>(end - from) > cap ? from + cap : end;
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
        const uint8_t* limit = tokenLimit(from, end, cap - length);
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
        if (from != end && *from > lastSeparator) {
            const uint8_t* limit = tokenLimit(from, end, cap);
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

namespace {

// A real token through the general steps; `atToken`: the separators
// before it are already taken.
[[gnu::noinline]] Extended readRealToken(TextFile& file, bool atToken) {
    char spare[realTokenCap];
    std::string_view token;
    if (atToken)
        token = collectToken(file, spare, realTokenCap);
    else if (!takeToken(file, spare, realTokenCap, token))
        return extFromInteger(0);
    Extended value;
    if (!parseReal(token, value)) {
        setIoResult(errorInvalidNumber);
        return extFromInteger(0);
    }
    return value;
}

// The same for the token that begins at `from`, within the buffer.
Extended readRealTokenAt(TextFile& file, const char* from) {
    file.bufferPos = static_cast<uint32_t>(from - reinterpret_cast<const char*>(file.bufferPtr));
    return readRealToken(file, true);
}

// The token at `from`, within the buffer, when it is not a short plain real
// that ends at a separator (`stop` is where the short scan ended, or null):
// a longer plain real, or one with an exponent after it (at `stop`), read
// where it lies when the buffer holds all of it; anything else through the
// general steps.
[[gnu::noinline]] Extended readRealInBuffer(TextFile& file, const char* from, const char* stop,
                                            PlainReal& real) {
    const auto* buffer = reinterpret_cast<const char*>(file.bufferPtr);
    const char* end = buffer + file.bufferEnd;
    if (stop == nullptr)
        stop = plainDigitsByByte(takePlainSign(from, end, real), end, real);
    if (stop != nullptr && stop < end) {
        if (static_cast<uint8_t>(*stop) <= lastSeparator) {
            file.bufferPos = static_cast<uint32_t>(stop - buffer);
            return plainRealValue(real);
        }
        const char* limit = tokenLimit(from, end, realTokenCap);
        const auto* tokenEnd = reinterpret_cast<const char*>(findSeparator(
            reinterpret_cast<const uint8_t*>(stop), reinterpret_cast<const uint8_t*>(limit)));
        if (tokenEnd < limit) {
            file.bufferPos = static_cast<uint32_t>(tokenEnd - buffer);
            Extended value;
            if (!finishReal(real, std::string_view(stop, static_cast<size_t>(tokenEnd - stop)),
                            value)) {
                setIoResult(errorInvalidNumber);
                return extFromInteger(0);
            }
            return value;
        }
    }
    return readRealTokenAt(file, from);
}

} // namespace

Extended readReal(TextFile& file) {
    // Mostly the next token is a short plain real that lies within the
    // buffer: it is read where it lies, in one pass. Any other token is
    // read through the general steps.
    if (file.mode == modeInput) {
        const char* buffer = reinterpret_cast<const char*>(file.bufferPtr);
        const char* end = buffer + file.bufferEnd;
        const char* from = reinterpret_cast<const char*>(findNearbyTokenStart(
            file.bufferPtr + file.bufferPos, file.bufferPtr + file.bufferEnd, ctrlZEnds(file)));
        if (from != nullptr && static_cast<uint8_t>(*from) > lastSeparator) {
            PlainReal real;
            const char* stop = scanShortPlainReal(from, end, buffer, real);
            if (stop != nullptr && stop < end && static_cast<uint8_t>(*stop) <= lastSeparator) {
                file.bufferPos = static_cast<uint32_t>(stop - buffer);
                return plainRealValue(real);
            }
            // A token that reaches the end of the buffer goes on in the next.
            if (stop == end)
                return readRealTokenAt(file, from);
            return readRealInBuffer(file, from, stop, real);
        }
    }
    return readRealToken(file, false);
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
