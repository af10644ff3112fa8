// The well-formed results of polyarea: the area, rendered with two decimals.
#include "fuzz/program_result.h"

#include "fuzz/rendered_text.h"

bool isWellFormedResult(std::string_view text) {
    return isRenderedReal(text, 2) && usesRenderingCharacters(text);
}
