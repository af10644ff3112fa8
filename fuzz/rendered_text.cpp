/*
 * Judges the text of a rendered real by its shape alone, not its value: one of three words, the
 * exponent form or the fixed form.
 */
#include "fuzz/rendered_text.h"

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool allDigits(std::string_view text) {
    // Empty text passes, so callers must rule it out themselves.
    for (char ch : text)
        if (!isDigit(ch))
            return false;
    return true;
}

// " d.dE+dddd" or "-d.dE-dddd", two significant digits.
bool isExponentForm(std::string_view text) {
    return text.size() == 10 && (text[0] == ' ' || text[0] == '-') && isDigit(text[1]) &&
           text[2] == '.' && isDigit(text[3]) && text[4] == 'E' &&
           (text[5] == '+' || text[5] == '-') && allDigits(text.substr(6));
}

bool isFixedForm(std::string_view text, int decimals) {
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    size_t point = decimals > 0 ? text.size() - static_cast<size_t>(decimals) - 1 : text.size();
    // The length test comes first because `point` wraps around for shorter text; "12.50" with 2
    // decimals gives point 2.
    if (decimals > 0 && (text.size() < static_cast<size_t>(decimals) + 2 || text[point] != '.'))
        return false;
    std::string_view integer = text.substr(0, point);
    if (integer.empty() || integer.size() > 37 || !allDigits(integer))
        return false;
    // A lone "0" passes, "00.50" does not.
    if (integer.size() > 1 && integer[0] == '0')
        return false;
    // Without decimals `point` is the text's size, and substr(point + 1) would throw.
    return decimals == 0 || allDigits(text.substr(point + 1));
}

} // namespace

bool isRenderedReal(std::string_view text, int decimals) {
    if (text == "Nan" || text == "+Inf" || text == "-Inf")
        return true;
    // The exponent form is accepted whatever `decimals` is.
    return isExponentForm(text) || isFixedForm(text, decimals);
}

bool usesRenderingCharacters(std::string_view text) {
    // These words contain letters the set below lacks.
    if (text == "Nan" || text == "+Inf" || text == "-Inf")
        return true;
    for (char ch : text)
        if (!(isDigit(ch) || ch == ' ' || ch == '-' || ch == '+' || ch == '.' || ch == 'E'))
            return false;
    return true;
}
