// Developer tool for the exact cross-check of the real rendering (see
// render_model.py): reads lines "BITS WIDTH DECIMALS", BITS being the 16 hex
// digits of a Real, and writes for each the text of formatReal between two
// "|", one per line. Not a test of its own.
#include "common/extended.h"
#include "common/format_real.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

int main() {
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        uint64_t bits = 0;
        int32_t width = 0;
        int32_t decimals = 0;
        if (std::sscanf(line, "%" SCNx64 " %" SCNd32 " %" SCNd32, &bits, &width, &decimals) != 3) {
            std::fputs("?\n", stdout);
            continue;
        }
        RealText text;
        formatReal(extFromReal(__builtin_bit_cast(double, bits)), width, decimals, text);
        std::fputc('|', stdout);
        std::fwrite(text.chars, 1, text.length, stdout);
        std::fputs("|\n", stdout);
    }
    return 0;
}
