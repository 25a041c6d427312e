// The backend-free half of Image: reading a file and copying raw pixels.
// Decoding lives with the backend (sdl/image.cpp).
#include "eng/image.h"

#include "eng/fileutils.h"

#include <cstdio>

namespace eng {

bool Image::initWithImageFile(const std::string& name)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::instance().readBytes(name, bytes)) {
        pixels_.clear();
        std::fprintf(stderr, "Image: cannot read %s\n", name.c_str());
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithRawData(const unsigned char* data, PixelFormat format, int width, int height)
{
    if (!data || width <= 0 || height <= 0)
        return false;
    width_ = width;
    height_ = height;
    format_ = format;
    pixels_.assign(data, data + static_cast<std::size_t>(width) * height * bytesPerPixel(format));
    return true;
}

} // namespace eng
