// Fuzz target: the rendering of reals over arbitrary values, field widths
// and numbers of decimals. The input is an 8-byte `Real` (its bit pattern),
// then a width and a number of decimals of 2 bytes each, taken as signed.
// Rules held on every input:
//   - the text is at most 255 characters, and exactly the width (cut to
//     255) when its content is shorter;
//   - only the characters of the rendering occur, and the content after the
//     padding is a fixed form with the asked decimals (cut to 216), the
//     exponent form, or one of the three texts;
//   - read back, a fixed-form text lies within half a unit of its last
//     decimal of the value (plus the 18-digit precision of the rendering);
//   - the minus sign is there exactly when the sign bit is.
#include "common/extended.h"
#include "common/format_real.h"
#include "fuzz/rendered_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* rule, double value, int width, int decimals,
                         std::string_view text) {
    std::fprintf(stderr, "rule broken: %s; value %.17g, width %d, decimals %d, text \"%.*s\"\n",
                 rule, value, width, decimals, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The exponent form's content: sign or blank, digit, ".", digits, "E",
// sign, four digits.
bool isExponentFormOf(std::string_view content, size_t significant) {
    if (content.size() != significant + 8 || (content[0] != ' ' && content[0] != '-') ||
        content[2] != '.' || content[significant + 2] != 'E' ||
        (content[significant + 3] != '+' && content[significant + 3] != '-'))
        return false;
    for (size_t i = 0; i < content.size(); ++i) {
        bool digitPlace = i == 1 || (i > 2 && i < significant + 2) || i > significant + 3;
        if (digitPlace && !(content[i] >= '0' && content[i] <= '9'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12)
        return 0;
    double value;
    std::memcpy(&value, data, 8);
    int16_t width16, decimals16;
    std::memcpy(&width16, data + 8, 2);
    std::memcpy(&decimals16, data + 10, 2);
    int width = width16, decimals = decimals16;

    RealText rendered;
    formatReal(extFromReal(value), width, decimals, rendered);
    std::string_view text(rendered.chars, rendered.length);
    int field = width > 255 ? 255 : (width < 0 ? 0 : width);
    bool exponentForm = text.find('E') != std::string_view::npos;
    int significant = width - 8;
    significant = significant < 2 ? 2 : (significant > 18 ? 18 : significant);
    size_t contentSize = text.size() - std::min(text.size(), text.find_first_not_of(' '));
    if (exponentForm)
        contentSize = std::min(text.size(), static_cast<size_t>(significant) + 8);
    std::string_view content = text.substr(text.size() - contentSize);
    std::string_view padding = text.substr(0, text.size() - contentSize);

    if (text.size() < static_cast<size_t>(field))
        broken("shorter than its field", value, width, decimals, text);
    if (text.size() > static_cast<size_t>(field) && !padding.empty())
        broken("padded beyond its field", value, width, decimals, text);
    if (padding.find_first_not_of(' ') != std::string_view::npos)
        broken("padding that is not blank", value, width, decimals, text);
    if (!usesRenderingCharacters(content))
        broken("a character the rendering does not write", value, width, decimals, text);
    if (std::isnan(value)) {
        if (content != "Nan")
            broken("a NaN not written Nan", value, width, decimals, text);
        return 0;
    }
    if (std::isinf(value)) {
        if (content != (value > 0 ? "+Inf" : "-Inf"))
            broken("an infinity not written as one", value, width, decimals, text);
        return 0;
    }
    if ((content[0] == '-') != static_cast<bool>(std::signbit(value)))
        broken("the minus sign does not follow the sign bit", value, width, decimals, text);

    if (decimals < 0 || exponentForm) {
        if (!exponentForm || !isExponentFormOf(content, static_cast<size_t>(significant)))
            broken("a malformed exponent form", value, width, decimals, text);
        if (decimals >= 0 && std::fabs(value) < 0x1p120)
            broken("the exponent form below 2^120", value, width, decimals, text);
        return 0;
    }
    int shown = decimals > 216 ? 216 : decimals;
    if (!isRenderedReal(content, shown))
        broken("a malformed fixed form", value, width, decimals, text);
    double back = std::strtod(std::string(content).c_str(), nullptr);
    // The digit string carries 17 decimals of a magnitude below 10, and 18
    // significant digits of a larger one.
    double tolerance = 0.5 * std::pow(10.0, -shown) * (1 + 1e-9) + 1e-17 + std::fabs(value) * 3e-16;
    if (std::fabs(back - value) > tolerance)
        broken("the text does not read back close to the value", value, width, decimals, text);
    return 0;
}
