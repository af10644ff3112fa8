// The byte searches of the reading: the first separator (a byte of 32 or
// less), the first byte that starts a token, the first line end, each
// stopping also at an end marker (a byte 26) where it ends the input. A
// search looks at the bytes from `from` on before `to` and returns where it
// stops, or `to`. Most searches end at the first byte or within the first
// word of eight (on byte_lanes.h), which are tried here inline; a long
// stretch, as after a refill, is searched in vectors of sixteen bytes, four
// of them a step (byte_search.cpp).
#pragma once

#include "common/byte_lanes.h"

#include <cstdint>

constexpr uint8_t endMarker = 26;
constexpr uint8_t lineFeed = 10;
constexpr uint8_t lastSeparator = 32;

// A byte of a token: above 32, counting bytes 128 to 255. Every other byte,
// the end marker too, separates tokens.
inline bool isTokenByte(uint8_t byte) {
    return byte > lastSeparator;
}

// The searches below look at eight bytes at a time: each turns a word of
// eight buffer bytes into a mask with the top bit of every byte it stops
// at, and the first such byte in memory order is the answer.

// The bytes above 32, counting bytes 128 to 255.
inline uint64_t bytesAboveSeparator(uint64_t word) {
    // (b & 0x7F) + 0x5F reaches 0x80 exactly when b & 0x7F is 33 or more,
    // and never carries into the next byte.
    return (((word & eachByte(0x7F)) + eachByte(0x7F - lastSeparator)) | word) & topBits;
}

inline uint64_t bytesEqualTo(uint64_t word, uint8_t byte) {
    return nonZeroLanes(word ^ eachByte(byte)) ^ topBits;
}

// Where a search for the next token stops: at a byte above 32, or at an
// end marker when it ends the input.
inline bool startsToken(uint8_t byte, bool markerEnds) {
    return isTokenByte(byte) || (byte == endMarker && markerEnds);
}

inline uint64_t tokenStartsIn(uint64_t word, bool markerEnds) {
    return bytesAboveSeparator(word) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
}

// The first byte, then, in a stretch shorter than sixty-four bytes, the
// first word: where the search stops, or null when it goes on from `from`,
// moved past the bytes looked at.
template <typename ByteTest, typename WordTest>
[[gnu::always_inline]] inline const uint8_t* searchFront(const uint8_t*& from, const uint8_t* to,
                                                         ByteTest stopsAt, WordTest stopsIn) {
    if (from < to && stopsAt(*from))
        return from;
    if (to - from >= 8 && to - from < 64) {
        uint64_t mask = stopsIn(loadLanes(from));
        if (mask != 0)
            return from + firstMarkedLane(mask);
        from += 8;
    }
    return nullptr;
}

// The long searches, from `from` on: sixty-four bytes a step, then sixteen,
// then words and bytes.
const uint8_t* findTokenStartInRun(const uint8_t* from, const uint8_t* to, bool markerEnds);
const uint8_t* findLineEndInRun(const uint8_t* from, const uint8_t* to, bool markerEnds);

// The first byte above 32 at or after `from`, or the first end marker when
// it ends the input, or `to`.
[[gnu::always_inline]] inline const uint8_t* findTokenStart(const uint8_t* from, const uint8_t* to,
                                                            bool markerEnds) {
    const uint8_t* stop = searchFront(
        from, to, [markerEnds](uint8_t byte) { return startsToken(byte, markerEnds); },
        [markerEnds](uint64_t word) { return tokenStartsIn(word, markerEnds); });
    return stop != nullptr ? stop : findTokenStartInRun(from, to, markerEnds);
}

// The same within the first few bytes only, where tokens mostly start: at
// once, after one blank or within the first word; `to` when the search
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
    return to;
}

inline bool endsLine(uint8_t byte, bool markerEnds) {
    return byte == lineFeed || (byte == endMarker && markerEnds);
}

inline uint64_t lineEndsIn(uint64_t word, bool markerEnds) {
    return bytesEqualTo(word, lineFeed) | (markerEnds ? bytesEqualTo(word, endMarker) : 0);
}

// The first line feed at or after `from`, or the first end marker when it
// ends the input, or `to`.
[[gnu::always_inline]] inline const uint8_t* findLineEnd(const uint8_t* from, const uint8_t* to,
                                                         bool markerEnds) {
    const uint8_t* stop = searchFront(
        from, to, [markerEnds](uint8_t byte) { return endsLine(byte, markerEnds); },
        [markerEnds](uint64_t word) { return lineEndsIn(word, markerEnds); });
    return stop != nullptr ? stop : findLineEndInRun(from, to, markerEnds);
}

// The end of a token: the first separator (a byte of 32 or less, the end
// marker included) at or after `from`, or `to`. Tokens are short (at most
// 64 bytes), and are searched a word at a time.
[[gnu::always_inline]] inline const uint8_t* findTokenEnd(const uint8_t* from, const uint8_t* to) {
    for (; to - from >= 8; from += 8) {
        uint64_t mask = bytesAboveSeparator(loadLanes(from)) ^ topBits;
        if (mask != 0)
            return from + firstMarkedLane(mask);
    }
    while (from < to && isTokenByte(*from))
        ++from;
    return from;
}
