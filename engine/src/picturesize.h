// A picture's size as its header states it, read before any decoding so that
// an oversized or lying picture costs nothing.
#pragma once

#include <cstddef>

namespace eng {

/// Width and height from a PNG's or JPEG's header; false for anything else
/// or a header cut short.
bool pictureSize(const unsigned char* data, std::size_t length, int& width, int& height);
/// pictureSize, refusing pictures wider or taller than Image::kMaxSide as
/// decoding does.
bool acceptedPictureSize(const unsigned char* data, std::size_t length, int& width, int& height);
/// Whether a PNG's header promises transparency: an alpha channel, or a
/// transparency chunk before the pixels. False for a JPEG.
bool pictureHasAlpha(const unsigned char* data, std::size_t length);

} // namespace eng
