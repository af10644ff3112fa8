// What the rendering of reals can produce, as the fuzz targets check it.
#pragma once

#include <string_view>

// Whether `text` is a rendering of a real with field width 0 and
// `decimals` decimals (0 to 216): "-" or nothing, digits, and "." with
// exactly that many digits; or the exponent form " d.dE+dddd"; or one of
// "Nan", "+Inf", "-Inf".
bool isRenderedReal(std::string_view text, int decimals);

// Whether every character of `text` is one the rendering writes.
bool usesRenderingCharacters(std::string_view text);
