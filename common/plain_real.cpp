// Plain reals: the scan byte by byte, kept out of line for the rare
// shapes and the ends of the buffer.
#include "common/plain_real.h"

#include <cstdint>

const char* plainDigitsByByte(const char* p, const char* end, PlainReal& real) {
    DigitRun run = gatherDigits(p, end);
    if (run.full || run.digits == 0)
        return nullptr;
    real.mantissa = run.exact;
    real.fractionDigits = static_cast<int32_t>(run.point != nullptr ? run.end - run.point - 1 : 0);
    return run.end;
}
