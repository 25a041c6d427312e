// PNG: the IHDR chunk that must come first. JPEG: the first start-of-frame
// marker, found by walking the marker segments.
#include "picturesize.h"

#include "eng/image.h"

#include <cstring>

namespace eng {

namespace {

// Reads a picture's size and transparency straight from its leading bytes, without decoding.
// pictureSize tries the PNG layout first and the JPEG one second, and acceptedPictureSize adds the
// limit on sides; pictureHasAlpha walks the PNG chunks by itself. Both formats store their numbers
// high byte first, so the readers share bigEndian, which takes at most four bytes and leaves the
// bounds check to its caller.
unsigned bigEndian(const unsigned char* p, int bytes)
{
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool pngSize(const unsigned char* data, std::size_t length, unsigned& width, unsigned& height)
{
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of type, then 4
    // each for width and height.
    if (length < 24 || std::memcmp(data, kPngSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = bigEndian(data + 16, 4);
    height = bigEndian(data + 20, 4);
    return true;
}

// Start-of-frame markers are C0..CF except C4 (tables), C8 (reserved), CC (arithmetic).
bool isStartOfFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize(const unsigned char* data, std::size_t length, unsigned& width, unsigned& height)
{
    if (length < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's two, so less than 2 is
        // malformed.
        const std::size_t segment = bigEndian(data + at + 2, 2);
        if (segment < 2)
            return false;
        if (isStartOfFrame(marker)) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make nine bytes.
            if (at + 9 > length)
                return false;
            height = bigEndian(data + at + 5, 2);
            width = bigEndian(data + at + 7, 2);
            return true;
        }
        // A segment of length 16 at offset 2 puts the next marker at 20.
        at += 2 + segment;
    }
    return false;
}

} // namespace

bool pictureSize(const unsigned char* data, std::size_t length, int& width, int& height)
{
    unsigned w = 0, h = 0;
    // Larger values would not fit the int results, which stay untouched on failure.
    if (!data || !(pngSize(data, length, w, h) || jpegSize(data, length, w, h)) || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// A picture refused for its sides has still had width and height filled in.
bool acceptedPictureSize(const unsigned char* data, std::size_t length, int& width, int& height)
{
    return pictureSize(data, length, width, height) && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

bool pictureHasAlpha(const unsigned char* data, std::size_t length)
{
    constexpr unsigned kAlphaChannel = 4; // colour types 4 (grey) and 6 (RGB)
    if (length < 26 || std::memcmp(data, kPngSignature, 8) != 0)
        return false;
    // Byte 25 is the colour type, just after the bit depth; types 0, 2 and 3 lack this bit and may
    // still carry a tRNS chunk.
    if (data[25] & kAlphaChannel)
        return true;
    // Chunks: length, type, data, CRC; transparency must come before the pixels.
    for (std::size_t at = 8; at + 8 <= length;) {
        const char* type = reinterpret_cast<const char*>(data + at + 4);
        if (std::memcmp(type, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(type, "IDAT", 4) == 0)
            return false;
        // The 12 covers length, type and CRC: a 13-byte IHDR at 8 leads to 33.
        at += 12 + static_cast<std::size_t>(bigEndian(data + at, 4));
    }
    return false;
}

} // namespace eng
