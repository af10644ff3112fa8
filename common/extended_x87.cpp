// The reset of the x87 unit, to the program's mode or to the system's; the
// arithmetic itself is inline in extended_x87.h.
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

// The system's own code (on Windows the message box and the process end)
// runs in the mode it expects: every floating-point condition masked, as at
// process start. A machine-wide override may have unmasked inexact results,
// which that code meets all the time.
void restoreSystemFloatingPoint() {
    constexpr uint16_t systemControlWord = 0x027F;
    extInitUnit(systemControlWord);
}

#endif
