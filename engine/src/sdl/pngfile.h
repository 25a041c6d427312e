// Writing a frame as PNG quickly (fastest deflate and no row filters, which
// still makes an ordinary PNG file), and reading plain PNGs straight into place.
#pragma once

#include "eng/geometry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

/// Writes `width` x `height` RGBA pixels (rows from the top) to `path`; false
/// when the file cannot be written whole.
bool writePng(const std::string& path, const std::vector<Color4B>& pixels, int width, int height);

/// Decodes a plain PNG (8-bit RGB or RGBA, not interlaced, no transparency
/// chunk: rows stored as they are kept) into `pixels`, with no surface or copy
/// between; `alpha` tells which. False, with `pixels` empty and nothing
/// logged, for any other PNG and for a damaged one.
bool readPlainPng(const unsigned char* data, std::size_t length, std::vector<unsigned char>& pixels, int& width,
                  int& height, bool& alpha);

} // namespace eng
