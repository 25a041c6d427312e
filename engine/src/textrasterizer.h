// Text into pixels with a TrueType font; the SDL2_ttf backend implements it.
#pragma once

#include "eng/ttflabel.h"

#include <string>
#include <vector>

namespace eng {

/// White glyphs on transparent RGBA8888 pixels, rows from the top, one line
/// every line skip of the font.
struct RasterizedText {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

/// False (logged once per font and size) when the font cannot be read or
/// opened. Fonts stay open for later texts. An empty text gives an empty
/// result; an empty line keeps its height.
bool rasterizeText(const std::string& fontFile, int fontSize, const std::string& text, TextAlignment alignment,
                   RasterizedText& out);
/// The width and height rasterizeText gives, without drawing a glyph; false
/// as it is.
bool measureText(const std::string& fontFile, int fontSize, const std::string& text, int& width, int& height);

} // namespace eng
