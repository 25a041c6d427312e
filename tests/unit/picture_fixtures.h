// Small pictures and sheets written by the tests that need them, in a
// temporary directory removed afterwards.
#pragma once

#include "tempdir.h"

#include "eng/geometry.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

using PixelFunction = std::function<eng::Color4B(int x, int y)>;

/// The tests' temporary directory, where `dir / name` is the path of a file in it.
class TempDir : public ::TempDir {
public:
    std::string operator/(const std::string& name) const { return file(name); }
};

/// Writes a `w` x `h` RGBA PNG whose pixel (x, y from the top) is `pixel(x, y)`.
inline bool writePng(const std::string& path, int w, int h, const PixelFunction& pixel)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const eng::Color4B c = pixel(x, y);
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline bool sameColor(eng::Color4B a, eng::Color4B b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kGreen{0, 255, 0, 255};
constexpr eng::Color4B kBlue{0, 0, 255, 255};
constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kBlack{0, 0, 0, 255};
constexpr eng::Color4B kClear{0, 0, 0, 0};

/// Puts a `w` x `h` frame of one colour into the sprite-frame cache under each
/// name (with its ".png"); the frames share one texture.
inline void addFrames(std::initializer_list<const char*> names, int w = 1, int h = 1, eng::Color4B color = kWhite)
{
    const std::vector<eng::Color4B> pixels(static_cast<size_t>(w * h), color);
    const eng::Size size(static_cast<float>(w), static_cast<float>(h));
    eng::Texture* texture = eng::Texture::createWithData(pixels.data(), eng::PixelFormat::RGBA8888, w, h, size);
    for (const char* name : names)
        eng::SpriteFrameCache::instance().addSpriteFrame(
            eng::SpriteFrame::create(texture, {0, 0, size.width, size.height}), name);
}

} // namespace fixtures
