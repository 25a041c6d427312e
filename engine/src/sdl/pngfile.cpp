// PNG by hand on zlib: a shot spends most of its time compressing, and the
// fastest level without per-row filter choice is several times quicker than
// a general-purpose writer's defaults.
#include "pngfile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <zlib.h>

namespace eng {

namespace {

void putBig32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size)
{
    putBig32(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBig32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(size + 4))));
}

// Each row behind a filter byte of 0 (none), deflated at the fastest level.
bool deflateRows(const std::vector<Color4B>& pixels, int width, int height, std::vector<unsigned char>& out)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    out.resize(deflateBound(&z, uLong((rowBytes + 1) * size_t(height))));
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    unsigned char none = 0;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        z.next_in = &none;
        z.avail_in = 1;
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
        z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(pixels.data() + size_t(y) * size_t(width)));
        z.avail_in = uInt(rowBytes);
        ok = ok && deflate(&z, Z_NO_FLUSH) == Z_OK;
    }
    ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

} // namespace

bool writePng(const std::string& path, const std::vector<Color4B>& pixels, int width, int height)
{
    static_assert(sizeof(Color4B) == 4, "pixels are RGBA bytes");
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return false;
    std::vector<unsigned char> idat;
    if (!deflateRows(pixels, width, height, idat))
        return false;
    std::vector<unsigned char> header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, not interlaced
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", idat.data(), idat.size());
    putChunk(file, "IEND", nullptr, 0);
    const std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    return f && std::fwrite(file.data(), 1, file.size(), f.get()) == file.size() && std::fflush(f.get()) == 0;
}

} // namespace eng
