// A picture's size as its header states it, read before any decoding so that
// an oversized or lying picture costs nothing.
#pragma once

#include <cstddef>

namespace eng {

/// Width and height from a PNG's or JPEG's header; false for anything else
/// or a header cut short.
bool pictureSize(const unsigned char* data, std::size_t length, int& width, int& height);

} // namespace eng
