// Picture decoding: plain PNGs straight into our buffer through the PNG
// library, everything else with SDL2_image.
#include "eng/image.h"

#include "picturesize.h"
#include "pngfile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace eng {

namespace {

// The codecs load lazily; initialise them once, before any worker decodes.
void initCodecs()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// False for a null palette, which is what surfaces with direct colours have.
bool paletteHasAlpha(const SDL_Palette* palette)
{
    for (int i = 0; palette && i < palette->ncolors; ++i)
        if (palette->colors[i].a != 255)
            return true;
    return false;
}

bool hasTransparency(SDL_Surface* s)
{
    // An indexed picture has no alpha mask, so its transparency shows only in a colour key or in
    // the palette's entries.
    return s->format->Amask != 0 || SDL_HasColorKey(s) || paletteHasAlpha(s->format->palette);
}

} // namespace

// The old picture is dropped first, so every failure leaves no pixels and a size of 0 x 0; format_
// then keeps its earlier value.
bool Image::initWithImageData(const unsigned char* data, std::size_t length)
{
    pixels_.clear();
    width_ = height_ = 0;
    if (!data || length == 0)
        return false;
    int width = 0, height = 0;
    if (!acceptedPictureSize(data, length, width, height)) {
        std::fprintf(stderr, "Image: refused %zu bytes: not a PNG or JPEG of at most %d x %d\n", length, kMaxSide,
                     kMaxSide);
        return false;
    }
    bool alpha = false;
    // A false return leaves pixels_ empty and the size untouched, so the general decoder below
    // starts clean.
    if (readPlainPng(data, length, pixels_, width_, height_, alpha)) {
        format_ = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
        return true;
    }
    initCodecs();
    // The final 1 has SDL_image close the stream, even on failure; the bytes are only borrowed for
    // the call.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(length)), 1);
    if (!decoded) {
        std::fprintf(stderr, "Image: cannot decode %zu bytes: %s\n", length, IMG_GetError());
        return false;
    }
    // Decided on the decoded surface, because converting to RGB24 would drop the alpha.
    const PixelFormat format = hasTransparency(decoded) ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const Uint32 wanted = format == PixelFormat::RGBA8888 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // Most pictures decode in the format we keep; converting those would only copy them.
    SDL_Surface* converted = decoded->format->format == wanted ? decoded : SDL_ConvertSurfaceFormat(decoded, wanted, 0);
    // When no conversion was needed both pointers name one surface, which is still read below.
    if (converted != decoded)
        SDL_FreeSurface(decoded);
    if (!converted) {
        std::fprintf(stderr, "Image: cannot convert picture: %s\n", SDL_GetError());
        return false;
    }
    // Rows may be padded: 5 RGB pixels take 15 bytes, but SDL rounds the pitch up to 16.
    const int rowBytes = converted->w * bytesPerPixel(format);
    const auto* rows = static_cast<const unsigned char*>(converted->pixels);
    if (converted->pitch == rowBytes) {
        // Rows without padding copy in one go, into memory not cleared first.
        pixels_.assign(rows, rows + static_cast<std::size_t>(rowBytes) * converted->h);
    } else {
        pixels_.resize(static_cast<std::size_t>(rowBytes) * converted->h);
        for (int y = 0; y < converted->h; ++y)
            std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * rowBytes, rows + y * converted->pitch, rowBytes);
    }
    width_ = converted->w;
    height_ = converted->h;
    format_ = format;
    SDL_FreeSurface(converted);
    return !pixels_.empty();
}

void Image::endDecodingThread()
{
    // Frees SDL's data for the calling thread only, so the ending thread must call this itself.
    SDL_TLSCleanup();
}

} // namespace eng
