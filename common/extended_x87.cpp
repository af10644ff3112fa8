// The reset of the x87 unit; the arithmetic itself is inline in
// extended_x87.h.
#include "common/extended_x87.h"

#if !defined(GEOMBATCH_SOFT_EXTENDED)

#include <cstdint>

void extInitUnit(uint16_t controlWord) {
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
#if defined(__SSE__)
    // The SSE unit traps the same three conditions as the x87 word asks for;
    // its exception masks sit at bits 7-12 of MXCSR in the x87 order.
    uint32_t mxcsr = 0x1F80u & ~(static_cast<uint32_t>(~controlWord & 0x3F) << 7);
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

#endif
