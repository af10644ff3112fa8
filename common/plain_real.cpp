// Plain reals: the scan byte by byte, kept out of line for the rare
// shapes and the ends of the buffer.
#include "common/plain_real.h"

#include <cstdint>

namespace {

constexpr uint32_t plainDigitLimit = 19;

} // namespace

const char* plainDigitsByByte(const char* p, const char* end, PlainReal& real) {
    const char* point = nullptr;
    uint64_t exact = 0;
    uint32_t digits = 0;
    for (; p < end; ++p) {
        uint32_t digit = static_cast<uint8_t>(*p) - uint32_t{'0'};
        if (digit <= 9) {
            if (++digits > plainDigitLimit)
                return nullptr;
            exact = exact * 10 + digit;
        } else if (*p == '.' && point == nullptr) {
            point = p;
        } else {
            break;
        }
    }
    if (digits == 0)
        return nullptr;
    real.mantissa = exact;
    real.fractionDigits = static_cast<int32_t>(point != nullptr ? p - point - 1 : 0);
    return p;
}
