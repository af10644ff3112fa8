// The well-formed results of segcross: the message that the segments do not
// meet, or the crossing point with two decimals per coordinate.
#include "fuzz/program_result.h"

#include "fuzz/rendered_text.h"

#include <cstddef>

namespace {

constexpr std::string_view meetText = "Tochka peretynu x=";
constexpr std::string_view meetSeparator = " y=";
constexpr std::string_view apartText = "Vidrizki ne peretynayutsia";

} // namespace

bool isWellFormedResult(std::string_view text) {
    if (text == apartText)
        return true;
    if (text.substr(0, meetText.size()) != meetText)
        return false;
    text.remove_prefix(meetText.size());
    size_t separator = text.find(meetSeparator);
    return separator != std::string_view::npos && isRenderedReal(text.substr(0, separator), 2) &&
           isRenderedReal(text.substr(separator + meetSeparator.size()), 2);
}
