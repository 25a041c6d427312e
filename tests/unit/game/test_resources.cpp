// The built Resources/ read the way the game reads them: sounds through
// SDL2_mixer, sheets through the engine's frame cache with the .cpt names
// from res.txt, and the pictures that must look different from each other.
#include <gtest/gtest.h>

#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "ini.h"

#include "eng/fileutils.h"
#include "eng/image.h"
#include "eng/ref.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kResources = TEST_BUILD_DIR "/Resources/";

class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        eng::FileUtils::instance().addSearchPath(kResources);
        CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    }
    static void TearDownTestSuite()
    {
        eng::FileUtils::instance().setReadHook(nullptr);
        // No frame loop runs here, so hand the auto-released objects back ourselves.
        eng::AutoreleasePool::instance().drain();
    }
};

TEST_F(Resources, SoundsLoadInTheMixerWithFittingLengths)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double bytesPerSecond = double(rate) * channels * SDL_AUDIO_BITSIZE(format) / 8;

    // The game preloads the click and the failure as effects; the tune is music.
    const struct {
        const char* file;
        double minSeconds, maxSeconds;
    } effects[] = {{"ButtonClick.wav", 0.01, 0.25}, {"Fail.mp3", 0.1, 1.0}};
    for (const auto& e : effects) {
        Mix_Chunk* chunk = Mix_LoadWAV((kResources + e.file).c_str());
        ASSERT_NE(chunk, nullptr) << e.file << ": " << Mix_GetError();
        const double seconds = chunk->alen / bytesPerSecond;
        EXPECT_GE(seconds, e.minSeconds) << e.file;
        EXPECT_LE(seconds, e.maxSeconds) << e.file;
        Mix_FreeChunk(chunk);
    }
    Mix_Music* music = Mix_LoadMUS((kResources + "background.mp3").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_GE(Mix_MusicDuration(music), 20.0);
    EXPECT_LE(Mix_MusicDuration(music), 40.0);
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A pixel of a frame as it is shown, untrimmed (x right, y down from its top
// left); transparent outside the trimmed part.
eng::Color4B shownPixel(eng::SpriteFrame* f, int x, int y)
{
    const eng::Rect r = f->getRect();
    const eng::Size original = f->getOriginalSize();
    const int w = int(r.size.width), h = int(r.size.height);
    const int u = x - int(std::lround((original.width - w) / 2 + f->getOffset().x));
    const int v = y - int(std::lround((original.height - h) / 2 - f->getOffset().y));
    if (u < 0 || v < 0 || u >= w || v >= h)
        return {0, 0, 0, 0};
    // A rotated frame is stored turned clockwise: upright (u, v) is at column h-1-v, row u.
    const int sx = int(r.origin.x) + (f->isRotated() ? h - 1 - v : u);
    const int sy = int(r.origin.y) + (f->isRotated() ? u : v);
    const eng::Image& image = *f->getTexture()->image(); // never drawn here, so the pixels are still kept
    const int bpp = eng::bytesPerPixel(image.format());
    const unsigned char* p = image.data() + (sy * image.width() + sx) * bpp;
    return {p[0], p[1], p[2], bpp == 4 ? p[3] : Uint8(255)};
}

// Share of the shown pixels that differ plainly (by more than 32 of 255 in a
// channel, or in cover) between two frames; frames of different untrimmed sizes differ
// everywhere.
double differingShare(eng::SpriteFrame* a, eng::SpriteFrame* b)
{
    const eng::Size size = a->getOriginalSize();
    if (size.width != b->getOriginalSize().width || size.height != b->getOriginalSize().height)
        return 1.0;
    int differing = 0;
    for (int y = 0; y < int(size.height); ++y)
        for (int x = 0; x < int(size.width); ++x) {
            const eng::Color4B pa = shownPixel(a, x, y), pb = shownPixel(b, x, y);
            const int dc = std::max({std::abs(pa.r - pb.r), std::abs(pa.g - pb.g), std::abs(pa.b - pb.b)});
            if (std::abs(pa.a - pb.a) > 32 || (pa.a > 12 && pb.a > 12 && dc > 32))
                ++differing;
        }
    return double(differing) / (size.width * size.height);
}

TEST_F(Resources, SheetsLoadAndLookAlikesDiffer)
{
    std::vector<std::string> sheets = {"company", "start_game"};
    CIni res("res.txt");
    CSection* list = res.GetSection("resource");
    ASSERT_NE(list, nullptr) << "res.txt has no section resource";
    for (CRecord* r = list->First(); r; r = list->Next())
        sheets.push_back(r->ToString("name"));
    auto& cache = eng::SpriteFrameCache::instance();
    for (const auto& s : sheets)
        EXPECT_TRUE(cache.addSpriteFramesWithFile(CptFileName(s + ".plist"), CptFileName(s + ".png"))) << s;

    // Normal against pressed picture of every button; a frog against its
    // tapped picture; the wrong tile against the empty one.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* button :
         {"start_play", "start_focusframe_800x1280", "Play", "Rank", "setting", "OK", "mode1", "mode2", "GO", "replay",
          "Shar", "exit", "replay--", "review", "cancel", "basket1", "basket2"})
        pairs.emplace_back(std::string(button) + "1", std::string(button) + "2");
    for (int i = 1; i <= 8; ++i)
        pairs.emplace_back("frog" + std::to_string(i), "frog" + std::to_string(i) + "-");
    pairs.emplace_back("frog-", "frog-failed");
    pairs.emplace_back("start_point-1", "start_point-2");

    for (const auto& [first, second] : pairs) {
        eng::SpriteFrame* a = cache.getSpriteFrameByName(first + ".png");
        eng::SpriteFrame* b = cache.getSpriteFrameByName(second + ".png");
        if (!a || !b) {
            ADD_FAILURE() << "missing " << (a ? second : first);
            continue;
        }
        EXPECT_GE(differingShare(a, b), 0.05) << first << " and " << second << " look the same";
    }
    cache.removeAllSpriteFrames();
}

// The labels draw one cell per character: ink near a cell's side edge shows
// as a sliver of that glyph beside its neighbour.
TEST_F(Resources, GlyphsStayInsideTheirCells)
{
    const struct {
        const char* sheet;
        int cellW, cellH;
    } sheets[] = {{"number1.png", 48, 96}, {"char.png", 48, 80}};
    const int margin = 2;
    for (const auto& s : sheets) {
        eng::Image image;
        ASSERT_TRUE(image.initWithImageFile(CptFileName(s.sheet))) << s.sheet;
        ASSERT_TRUE(image.hasAlpha()) << s.sheet;
        auto inked = [&](int x, int y) { return image.data()[(size_t(y) * image.width() + x) * 4 + 3] > 16; };
        for (int cellY = 0; cellY + s.cellH <= image.height(); cellY += s.cellH)
            for (int cellX = 0; cellX + s.cellW <= image.width(); cellX += s.cellW)
                for (int dx : {0, margin - 1, s.cellW - margin, s.cellW - 1}) {
                    int rows = 0;
                    for (int y = cellY; y < cellY + s.cellH; ++y)
                        rows += inked(cellX + dx, y);
                    EXPECT_EQ(rows, 0) << s.sheet << ": the cell at (" << cellX << ", " << cellY
                                       << ") has ink in its column " << dx;
                }
    }
}

// Every picture file of Resources/, sealed or not; at least the ten the game ships.
std::vector<std::string> ShippedPictures()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kResources)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".png") != std::string::npos || name.find(".jpg") != std::string::npos)
            names.push_back(name);
    }
    EXPECT_GE(names.size(), 10u) << "the shipped pictures were not found";
    return names;
}

// A headless texture is made from its picture's header and decoded later: the
// header must promise what decoding gives, for every shipped picture.
TEST_F(Resources, PictureHeadersPromiseWhatDecodingGives)
{
    for (const std::string& name : ShippedPictures()) {
        SCOPED_TRACE(name);
        eng::Image decoded;
        ASSERT_TRUE(decoded.initWithImageFile(name));
        eng::Texture* deferred = eng::Texture::createWithFileHeader(name);
        ASSERT_NE(deferred, nullptr);
        EXPECT_EQ(deferred->pixelsWide(), decoded.width());
        EXPECT_EQ(deferred->pixelsHigh(), decoded.height());
        EXPECT_EQ(deferred->hasAlpha(), decoded.hasAlpha());
        const eng::Image* later = deferred->image();
        ASSERT_NE(later, nullptr);
        EXPECT_TRUE(std::equal(later->data(), later->data() + later->dataLength(), decoded.data(),
                               decoded.data() + decoded.dataLength()));
    }
}

// Plain PNGs skip SDL2_image for the PNG library read straight into place:
// the bytes must be those SDL2_image gives, for every shipped picture.
TEST_F(Resources, PicturesDecodeToTheBytesOfTheGeneralDecoder)
{
    for (const std::string& name : ShippedPictures()) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(eng::FileUtils::instance().readBytes(name, bytes));
        eng::Image ours;
        ASSERT_TRUE(ours.initWithImageData(bytes.data(), bytes.size()));
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(decoded, nullptr) << IMG_GetError();
        SDL_Surface* general =
            SDL_ConvertSurfaceFormat(decoded, ours.hasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(decoded);
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(general->w, ours.width());
        EXPECT_EQ(general->h, ours.height());
        const int rowBytes = ours.width() * eng::bytesPerPixel(ours.format());
        int differingRows = 0;
        for (int y = 0; y < std::min(general->h, ours.height()); ++y)
            differingRows += std::memcmp(static_cast<const unsigned char*>(general->pixels) + y * general->pitch,
                                         ours.data() + std::size_t(y) * rowBytes, rowBytes) != 0;
        EXPECT_EQ(differingRows, 0);
        SDL_FreeSurface(general);
    }
}

} // namespace
