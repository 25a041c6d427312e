// Frames as PNG through the PNG library, set for speed: a shot spends most of
// its time compressing, and the fastest level without per-row filter choice
// is several times quicker than the library's defaults.
#include "pngfile.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <png.h>

namespace eng {

namespace {

// Any error of the library ends up here, through its longjmp.
bool encode(FILE* file, const std::vector<Color4B>& pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + size_t(y) * size_t(width)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, const std::vector<Color4B>& pixels, int width, int height)
{
    static_assert(sizeof(Color4B) == 4, "pixels are RGBA bytes");
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return false;
    const std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    return f && encode(f.get(), pixels, width, height) && std::fflush(f.get()) == 0 && !std::ferror(f.get());
}

} // namespace eng
