// A decoded picture in memory: 8-bit RGBA or RGB pixels, rows from the top.
// Textures keep one so they can be rebuilt after the graphics context is lost.
#pragma once

#include "eng/ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

enum class PixelFormat {
    RGBA8888, ///< 4 bytes a pixel: R, G, B, A (straight, not premultiplied)
    RGB888,   ///< 3 bytes a pixel: R, G, B
};

/// Bytes a pixel of `format` takes.
constexpr int bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::RGBA8888 ? 4 : 3;
}

/// Decoding is thread-safe: worker threads decode for asynchronous loads.
class Image : public Ref {
public:
    /// The widest and tallest picture decoded, the largest texture a game
    /// needs; a larger one is refused from its header, before decoding.
    static constexpr int kMaxSide = 2048;

    Image() = default;

    /// Decodes a PNG or JPEG from memory.
    /// A picture with any transparency becomes RGBA8888, one without RGB888.
    /// False (and the image left empty) for null, empty or undecodable bytes
    /// and for pictures wider or taller than kMaxSide.
    bool initWithImageData(const unsigned char* data, std::size_t length);
    /// Reads the file through FileUtils (so the read hook applies) and decodes it.
    bool initWithImageFile(const std::string& name);
    /// Copies `width` x `height` pixels of `format`, rows from the top, tightly packed.
    bool initWithRawData(const unsigned char* data, PixelFormat format, int width, int height);

    /// Frees what the codec keeps for the calling thread; a thread that
    /// decoded calls it before it ends.
    static void endDecodingThread();

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int bitsPerPixel() const { return bytesPerPixel(format_) * 8; }
    bool hasAlpha() const { return format_ == PixelFormat::RGBA8888; }
    const unsigned char* data() const { return pixels_.data(); }
    std::size_t dataLength() const { return pixels_.size(); }

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::vector<unsigned char> pixels_;
};

} // namespace eng
