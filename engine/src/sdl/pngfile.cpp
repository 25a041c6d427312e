// Frames as PNG through the PNG library, set for speed: a shot spends most of
// its time compressing, and the fastest level without per-row filter choice
// is several times quicker than the library's defaults.
#include "pngfile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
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

struct MemoryReader {
    const unsigned char* data;
    std::size_t length, at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > r->length - r->at)
        png_error(png, "cut short");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

// Errors go back through the longjmp without a word: the caller falls back on
// the general decoder, which says what is wrong.
void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

// Rows are read into ROW and appended: sizing PIXELS first would clear it
// byte by byte, which in the browser takes longer than the decoding.
bool decode(png_structp png, png_infop info, std::vector<unsigned char>& row, std::vector<unsigned char>& pixels,
            int& width, int& height, bool& alpha)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    const std::size_t rowBytes = std::size_t(w) * (type == PNG_COLOR_TYPE_RGBA ? 4 : 3);
    row.resize(rowBytes);
    pixels.reserve(rowBytes * h);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        pixels.insert(pixels.end(), row.data(), row.data() + rowBytes); // through pointers: one copy, not a loop
    }
    // What follows the pixels is not read: the general decoder does not read it either.
    width = int(w);
    height = int(h);
    alpha = type == PNG_COLOR_TYPE_RGBA;
    return true;
}

} // namespace

bool readPlainPng(const unsigned char* data, std::size_t length, std::vector<unsigned char>& pixels, int& width,
                  int& height, bool& alpha)
{
    pixels.clear();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, length, 0};
    png_set_read_fn(png, &reader, readFromMemory);
    std::vector<unsigned char> row; // outside the function the library's errors jump out of
    const bool ok = decode(png, info, row, pixels, width, height, alpha);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        pixels.clear();
    return ok;
}

bool writePng(const std::string& path, const std::vector<Color4B>& pixels, int width, int height)
{
    static_assert(sizeof(Color4B) == 4, "pixels are RGBA bytes");
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return false;
    const std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    return f && encode(f.get(), pixels, width, height) && std::fflush(f.get()) == 0 && !std::ferror(f.get());
}

} // namespace eng
