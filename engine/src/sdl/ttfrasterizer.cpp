// Text rasterising with SDL2_ttf: fonts opened from bytes read through FileUtils.
#include "textrasterizer.h"

#include "eng/fileutils.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace eng {

namespace {

using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

// One attempt to open a font at one size, kept whether it worked or not. A null `font` is a
// remembered failure, so the same bad font is neither tried nor reported again on each call.
struct OpenFont {
    FontBytes bytes;          // the font reads from them while open
    TTF_Font* font = nullptr; // null: could not be opened
};

// Keyed by file and size. An entry stays until the cache is destroyed, so the pointers `font`
// hands out are borrowed: callers must not close them.
class FontCache {
public:
    // Fonts are closed in the body, before the members go, because an open font still reads from
    // the bytes its entry shares.
    ~FontCache()
    {
        // At process exit SDL_ttf may already be shut down.
        if (!TTF_WasInit())
            return;
        for (auto& entry : fonts_)
            if (entry.second->font)
                TTF_CloseFont(entry.second->font);
    }

    TTF_Font* font(const std::string& file, int size)
    {
        // A new key starts as a null slot, which means "not tried yet"; a tried font that failed
        // has an entry whose `font` is null.
        auto& slot = fonts_[{file, size}];
        if (!slot)
            slot = open(file, size);
        return slot->font;
    }

private:
    std::unique_ptr<OpenFont> open(const std::string& file, int size)
    {
        auto opened = std::make_unique<OpenFont>();
        // Each branch runs only when the step before it worked: engine started, bytes read, then
        // the font opened. The engine starts with the first font asked for, not at program start.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            std::fprintf(stderr, "TtfLabel: cannot start the font engine: %s\n", TTF_GetError());
        } else if (!(opened->bytes = bytes(file))) {
            std::fprintf(stderr, "TtfLabel: cannot read font %s\n", file.c_str());
        } else {
            // SDL wraps this memory without copying it, which is why `opened` holds its own share
            // of the bytes.
            SDL_RWops* rw = SDL_RWFromConstMem(opened->bytes->data(), static_cast<int>(opened->bytes->size()));
            // The 1 hands `rw` over to SDL_ttf, which closes it with the font or when opening
            // fails, so it must not be closed here.
            opened->font = TTF_OpenFontRW(rw, 1, size);
            if (!opened->font)
                std::fprintf(stderr, "TtfLabel: cannot open font %s: %s\n", file.c_str(), TTF_GetError());
        }
        return opened;
    }

    // Every size of a font reads the same bytes, so the file is read once.
    FontBytes bytes(const std::string& file)
    {
        // A failed read leaves the slot null, so asking for another size of the same file reads it
        // again; asking for the same size does not, as `fonts_` already holds its failure.
        FontBytes& slot = files_[file];
        if (!slot) {
            auto read = std::make_shared<std::vector<unsigned char>>();
            if (FileUtils::instance().readBytes(file, *read))
                slot = std::move(read);
        }
        return slot;
    }

    std::map<std::pair<std::string, int>, std::unique_ptr<OpenFont>> fonts_;
    std::map<std::string, FontBytes> files_; // null: could not be read
};

// Yields one more line than there are newlines, empty ones included: "a\n" gives "a" and "", and
// an empty text gives one empty line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// One line in white, converted to RGBA8888 so it can be copied row by row; null for an empty line.
SDL_Surface* renderLine(TTF_Font* font, const std::string& line)
{
    if (line.empty())
        return nullptr;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
        std::fprintf(stderr, "TtfLabel: cannot render \"%s\": %s\n", line.c_str(), TTF_GetError());
        return nullptr;
    }
    // May be null when the conversion fails; the caller then leaves the line blank, as it does for
    // an empty one. The source surface is freed either way.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0); // bytes R, G, B, A
    SDL_FreeSurface(glyphs);
    return rgba;
}

// Replaces pixels rather than blending them. `x` plus the line's width must fit in `out.width`;
// only the height is checked here.
void blit(const SDL_Surface* line, int x, int y, RasterizedText& out)
{
    // A line's surface can be taller than the line skip. With a skip of 20, two lines make a
    // 40-row image, so a 24-row second line at y 20 keeps its first 20 rows.
    const int rows = std::min(line->h, out.height - y);
    for (int row = 0; row < rows; ++row) {
        // Surface rows may be padded, so the source steps by `pitch` bytes while the output is
        // packed at 4 bytes a pixel.
        const auto* from = static_cast<const unsigned char*>(line->pixels) + row * line->pitch;
        std::memcpy(&out.rgba[(static_cast<size_t>(y + row) * out.width + x) * 4], from,
                    static_cast<size_t>(line->w) * 4);
    }
}

// The block is as wide as its widest line, so the result is not negative. For a block of 101 and a
// line of 50, Center gives 25 (51 / 2 rounded down) and Right gives 51.
int alignedX(TextAlignment alignment, int blockWidth, int lineWidth)
{
    switch (alignment) {
    case TextAlignment::Left: return 0;
    case TextAlignment::Center: return (blockWidth - lineWidth) / 2;
    case TextAlignment::Right: return blockWidth - lineWidth;
    }
    return 0;
}

// Measuring and rasterising share this cache, so a font measured first is already open when its
// text is drawn.
FontCache& fonts()
{
    static FontCache cache;
    return cache;
}

} // namespace

// False only when the font cannot be opened; an empty text succeeds with 0 x 0. The height must
// follow the same rule as in `rasterizeText`, or layouts would not match the image.
bool measureText(const std::string& fontFile, int fontSize, const std::string& text, int& width, int& height)
{
    width = height = 0;
    TTF_Font* font = fonts().font(fontFile, fontSize);
    if (!font)
        return false;
    if (text.empty())
        return true;
    const std::vector<std::string> lines = splitLines(text);
    for (const std::string& line : lines) {
        // The width rendering gives the line; a line it cannot render adds none.
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            width = std::max(width, w);
    }
    // Blank lines count too: "a\n\nb" with a line skip of 20 is 60 high.
    height = TTF_FontLineSkip(font) * static_cast<int>(lines.size());
    return true;
}

// Works in two passes, because no line can be aligned until the widest one is known: first render
// each line, then copy them into one block.
bool rasterizeText(const std::string& fontFile, int fontSize, const std::string& text, TextAlignment alignment,
                   RasterizedText& out)
{
    out = {};
    TTF_Font* font = fonts().font(fontFile, fontSize);
    if (!font)
        return false;
    if (text.empty())
        return true;

    std::vector<SDL_Surface*> lines;
    for (const std::string& line : splitLines(text)) {
        // Nulls are kept in the list so that an index still gives the line's vertical place.
        lines.push_back(renderLine(font, line));
        if (lines.back())
            out.width = std::max(out.width, lines.back()->w);
    }
    const int skip = TTF_FontLineSkip(font);
    out.height = skip * static_cast<int>(lines.size());
    // All zero is transparent, which is what blank lines and the space beside short lines keep.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i])
            continue;
        blit(lines[i], alignedX(alignment, out.width, lines[i]->w), static_cast<int>(i) * skip, out);
        SDL_FreeSurface(lines[i]);
    }
    return true;
}

} // namespace eng
