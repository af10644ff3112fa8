// Words of eight bytes taken as eight lanes, for the scanners that look at
// eight bytes at a time. Lane i of a word is the i-th byte in memory,
// whatever the byte order; a search marks the top bit of each lane it
// stops at.
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint64_t eachByte(uint8_t byte) {
    return 0x0101010101010101u * byte;
}

constexpr uint64_t topBits = eachByte(0x80);

// The eight bytes at `p`, the first in the lowest lane.
inline uint64_t loadLanes(const void* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// The top bit of each lane that is not 0, without carries between lanes.
inline uint64_t nonZeroLanes(uint64_t word) {
    return (((word & eachByte(0x7F)) + eachByte(0x7F)) | word) & topBits;
}

// The first marked lane of a non-zero mask.
inline uint32_t firstMarkedLane(uint64_t marks) {
    return static_cast<uint32_t>(__builtin_ctzll(marks)) / 8;
}
