// Our sprite-sheet format and its reader.
//
// A sheet is a picture (PNG) plus an XML property list (name.plist):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <spritesheet version="1" image="items.png" width="1024" height="512">
//     <frame name="star.png" x="2" y="2" width="166" height="160" rotated="0"
//            offset-x="0" offset-y="-3" original-width="170" original-height="170"/>
//     ...
//   </spritesheet>
//
// - `image`, `width`, `height`: the picture's file name (informational: the
//   loader is given the texture) and its size in pixels.
// - Every `frame`: `name` as looked up (ends in ".png"); `x`, `y`: top-left
//   pixel of the frame in the sheet (y counted from the top row); `width`,
//   `height`: the trimmed frame's size as it is shown (upright).
// - `rotated="1"`: the frame is stored turned 90 degrees clockwise, so it covers
//   `height` columns by `width` rows from (x, y); `rotated="0"` or absent:
//   `width` by `height`.
// - `offset-x`, `offset-y`: where the centre of the trimmed rectangle lies from
//   the centre of the untrimmed picture, in pixels, x right, y up.
// - `original-width`, `original-height`: the untrimmed picture's size.
// - Unknown attributes are ignored. A missing required attribute, a
//   non-number or a frame reaching outside the sheet makes the whole sheet
//   invalid. Required: the sheet's width and height; every frame's name, x, y,
//   width, height, original-width and original-height. Optional, 0 when
//   absent: rotated, offset-x, offset-y.
#pragma once

#include "eng/geometry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct SheetFrame {
    std::string name;
    Rect rect; // upright size, origin at the top-left pixel in the sheet
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

struct SpriteSheet {
    std::string image;
    int width = 0;
    int height = 0;
    std::vector<SheetFrame> frames;

    /// Parses a sheet from memory. False (and `out` untouched) when the text
    /// is not a valid sheet; logs one line saying why.
    static bool parse(const char* text, std::size_t length, SpriteSheet& out);
};

} // namespace eng
