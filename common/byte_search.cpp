// The long byte searches of the reading, as after a refill: vectors of
// sixteen bytes, four of them a step, until one holds the byte, which the
// words of eight then find.
#include "common/byte_search.h"

#include "common/byte_lanes.h"

#include <cstdint>
#include <cstring>

namespace {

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
const uint8_t* findFirstInRun(const uint8_t* from, const uint8_t* to, ByteTest stopsAt,
                              WordTest stopsIn, VectorTest marksIn, FourTest stopsInFour) {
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

} // namespace

const uint8_t* findTokenStartInRun(const uint8_t* from, const uint8_t* to, bool markerEnds) {
    return findFirstInRun(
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

const uint8_t* findLineEndInRun(const uint8_t* from, const uint8_t* to, bool markerEnds) {
    auto marksIn = [markerEnds](const ByteVector& vector, ByteVector& marks) {
        markEqualTo(vector, lineFeed, marks);
        addEndMarkers(vector, markerEnds, marks);
    };
    return findFirstInRun(
        from, to, [markerEnds](uint8_t byte) { return endsLine(byte, markerEnds); },
        [markerEnds](uint64_t word) { return lineEndsIn(word, markerEnds); }, marksIn,
        [marksIn](const ByteVector& v0, const ByteVector& v1, const ByteVector& v2,
                  const ByteVector& v3) { return anyMarkedInFour(marksIn, v0, v1, v2, v3); });
}
