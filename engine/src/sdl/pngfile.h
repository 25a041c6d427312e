// Writing a frame as PNG quickly: fastest deflate and no row filters, which
// still makes an ordinary PNG file.
#pragma once

#include "eng/geometry.h"

#include <string>
#include <vector>

namespace eng {

/// Writes `width` x `height` RGBA pixels (rows from the top) to `path`; false
/// when the file cannot be written whole.
bool writePng(const std::string& path, const std::vector<Color4B>& pixels, int width, int height);

} // namespace eng
