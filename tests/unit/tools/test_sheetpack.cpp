// sheetpack on small pictures: trimming and offsets, placement, determinism,
// errors and the JPEG mode, read back with the engine's sheet reader.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/spritesheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>

namespace {

using fixtures::TempDir;

// One finished run of the tool. The status is its exit code, and err holds the text it wrote to
// stderr.
struct Result {
    int status;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error, so the tests assert the tool's
// status before they compare contents.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Result sheetpack(const TempDir& dir, const std::string& args)
{
    // The command goes through the shell, which also does the redirection. The / of TempDir binds
    // tighter than +, so each path is built before it is joined in. Each run overwrites the
    // previous run's err file.
    const int raw = std::system((std::string(SHEETPACK) + " " + args + " 2>" + dir / "err").c_str());
    // A process killed by a signal has no exit code. It becomes -1, which matches no status the
    // tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "err")};
}

eng::SpriteSheet readSheet(const std::string& plist)
{
    const std::string text = slurp(plist);
    eng::SpriteSheet sheet;
    // The ASSERT macros need a function returning void, so this uses EXPECT. After a failed parse
    // the test is marked failed but goes on with whatever the sheet holds, and callers check the
    // frame count next.
    EXPECT_TRUE(eng::SpriteSheet::parse(text.data(), text.size(), sheet)) << text;
    return sheet;
}

// Frames sharing a name collapse into one entry, the last one winning, so a check on the map's
// size also shows that the names differ.
std::map<std::string, eng::SheetFrame> byName(const eng::SpriteSheet& sheet)
{
    std::map<std::string, eng::SheetFrame> frames;
    for (const auto& f : sheet.frames)
        frames[f.name] = f;
    return frames;
}

eng::Color4B pixelOf(SDL_Surface* s, int x, int y)
{
    // Expects four bytes per pixel in R, G, B, A order, as loadRgba delivers. Rows are stepped by
    // pitch, which is in bytes and may exceed width * 4.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Opaque (and half-transparent) pixels only inside [x0, x1) x [y0, y1), each
// a different colour so a shifted copy shows.
fixtures::PixelFunction block(int x0, int y0, int x1, int y1)
{
    // Captures by value, because the function object is used after block has returned.
    return [=](int x, int y) -> eng::Color4B {
        // The upper bounds are exclusive, so block(0, 0, 0, 0) is clear everywhere.
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return fixtures::kClear;
        // The casts wrap at 256, for example x = 29 gives 261, stored as 5. Alpha is 255 or 128
        // and never 0 in here, so trimming must find exactly this rectangle. Pixel (3, 2) is {27,
        // 26, 77, 255}, as 3 + 2 is odd.
        return {Uint8(x * 9), Uint8(y * 13), 77, Uint8((x + y) % 2 ? 255 : 128)};
    };
}

// The caller frees the result, which is null when loading or converting failed. SDL_FreeSurface
// accepts null, so the failed load needs no branch of its own.
SDL_Surface* loadRgba(const std::string& path)
{
    SDL_Surface* raw = IMG_Load(path.c_str());
    EXPECT_NE(raw, nullptr) << path;
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(raw);
    return rgba;
}

TEST(Sheetpack, TrimsBordersAndRecordsOffsetsAndOriginalSize)
{
    TempDir dir;
    // 20 x 10 with its pixels in columns 3..8, rows 2..5 (from the top).
    ASSERT_TRUE(fixtures::writePng(dir / "a.png", 20, 10, block(3, 2, 9, 6)));
    ASSERT_TRUE(fixtures::writePng(dir / "empty.png", 8, 6, block(0, 0, 0, 0)));
    // Two corners of alpha 1 (a nearly invisible tap area) hold the whole picture.
    ASSERT_TRUE(fixtures::writePng(dir / "faint.png", 12, 9, [](int x, int y) -> eng::Color4B {
        // Alpha 1 is still not zero. A trim that used a higher threshold would cut this picture
        // and fail the 12 x 9 check below.
        return (x == 0 && y == 0) || (x == 11 && y == 8) ? eng::Color4B{255, 255, 255, 1} : fixtures::kClear;
    }));
    ASSERT_EQ(
        sheetpack(dir, dir / "s.png " + dir / "s.plist " + dir / "a.png " + dir / "empty.png " + dir / "faint.png")
            .status,
        0);

    auto frames = byName(readSheet(dir / "s.plist"));
    // Stops the test here if a frame is absent, since operator[] below would quietly insert a
    // default frame for a missing name.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames["faint.png"].rect.size.width, 12);
    EXPECT_EQ(frames["faint.png"].rect.size.height, 9);
    const eng::SheetFrame& a = frames["a.png"];
    EXPECT_EQ(a.rect.size.width, 6);
    EXPECT_EQ(a.rect.size.height, 4);
    EXPECT_FALSE(a.rotated);
    EXPECT_FLOAT_EQ(a.offset.x, -4); // centre 6 against 10
    EXPECT_FLOAT_EQ(a.offset.y, 1);  // 3 rows cut at the bottom, 2 at the top: up by 1
    EXPECT_EQ(a.originalSize.width, 20);
    EXPECT_EQ(a.originalSize.height, 10);

    const eng::SheetFrame& empty = frames["empty.png"];
    // A picture with nothing to keep still gets a frame of one pixel, so its name can be looked
    // up, and its original size stays 8 wide.
    EXPECT_EQ(empty.rect.size.width, 1);
    EXPECT_EQ(empty.rect.size.height, 1);
    EXPECT_EQ(empty.originalSize.width, 8);

    SDL_Surface* sheet = loadRgba(dir / "s.png");
    ASSERT_NE(sheet, nullptr);
    const auto source = block(3, 2, 9, 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Pixel (x, y) of the packed frame came from (3 + x, 2 + y) of the picture, because
            // three columns and two rows were trimmed away.
            const eng::Color4B got = pixelOf(sheet, int(a.rect.origin.x) + x, int(a.rect.origin.y) + y);
            const eng::Color4B want = source(3 + x, 2 + y);
            // The tolerance is 0. PNG is lossless and the tool copies without blending, so the
            // half-transparent pixels must also arrive unchanged.
            EXPECT_TRUE(fixtures::sameColor(got, want, 0)) << "pixel " << x << "," << y;
        }
    SDL_FreeSurface(sheet);
}

TEST(Sheetpack, PlacesAFolderOfFramesApartInASheetNoTallerThanItsRows)
{
    TempDir dir;
    ASSERT_EQ(std::system(("mkdir " + dir / "in").c_str()), 0);
    const int sizes[][2] = {{40, 30}, {30, 40}, {64, 8}, {8, 64}, {17, 17}, {50, 50}, {3, 90}, {90, 3}};
    int n = 0;
    for (const auto& wh : sizes)
        ASSERT_TRUE(
            fixtures::writePng(dir / "in/f" + std::to_string(n++) + ".png", wh[0], wh[1], block(0, 0, wh[0], wh[1])));
    // Only *.png files of a folder are taken. If this one were picked up, the run would fail with
    // "cannot read".
    fixtures::writeText(dir / "in/notes.txt", "not a picture");
    ASSERT_EQ(sheetpack(dir, "--padding 1 " + dir / "s.png " + dir / "s.plist " + dir / "in").status, 0);

    const eng::SpriteSheet sheet = readSheet(dir / "s.plist");
    ASSERT_EQ(sheet.frames.size(), std::size(sizes));
    // A power of two shares no bit with the number below it: 128 & 127 is 0, while 96 & 95 is 64.
    EXPECT_EQ(sheet.width & (sheet.width - 1), 0) << "a power-of-two width";
    EXPECT_EQ(sheet.height % 4, 0);
    float bottom = 0;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const eng::Rect r = sheet.frames[i].rect;
        bottom = std::max(bottom, r.origin.y + r.size.height);
        EXPECT_GE(r.origin.x, 1);
        EXPECT_GE(r.origin.y, 1);
        EXPECT_LE(r.origin.x + r.size.width, sheet.width - 1) << sheet.frames[i].name;
        EXPECT_LE(r.origin.y + r.size.height, sheet.height - 1) << sheet.frames[i].name;
        for (size_t j = 0; j < i; ++j) {
            const eng::Rect o = sheet.frames[j].rect;
            // Two frames are apart if a gap of at least the padding of 1 lies between them on
            // either axis, in either direction. The pair fails only when all four conditions are
            // false.
            const bool apart =
                r.origin.x >= o.origin.x + o.size.width + 1 || o.origin.x >= r.origin.x + r.size.width + 1 ||
                r.origin.y >= o.origin.y + o.size.height + 1 || o.origin.y >= r.origin.y + r.size.height + 1;
            EXPECT_TRUE(apart) << sheet.frames[i].name << " touches " << sheet.frames[j].name;
        }
    }
    // Rounding up to a multiple of 4 adds at most 3 rows. With bottom at 93, padding makes 94 and
    // rounding 96, within the limit of 97.
    EXPECT_LE(sheet.height, bottom + 1 + 3) << "no rows below the frames but the padding and the rounding";
    SDL_Surface* png = loadRgba(dir / "s.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, sheet.width);
    EXPECT_EQ(png->h, sheet.height);
    SDL_FreeSurface(png);
}

TEST(Sheetpack, SameFramesGiveTheSameBytes)
{
    TempDir dir;
    ASSERT_TRUE(fixtures::writePng(dir / "b.png", 33, 21, block(1, 4, 30, 20)));
    ASSERT_TRUE(fixtures::writePng(dir / "a.png", 12, 40, block(2, 0, 12, 39)));
    const std::string args = dir / "s.png " + dir / "s.plist " + dir / "b.png " + dir / "a.png";
    ASSERT_EQ(sheetpack(dir, args).status, 0);
    // The first run's bytes are kept in memory because the second run writes to the same paths.
    const std::string png = slurp(dir / "s.png"), plist = slurp(dir / "s.plist");
    ASSERT_EQ(sheetpack(dir, args).status, 0);
    EXPECT_EQ(slurp(dir / "s.png"), png);
    EXPECT_EQ(slurp(dir / "s.plist"), plist);
}

TEST(Sheetpack, RefusesBadInputWithAClearMessage)
{
    TempDir dir;
    ASSERT_TRUE(fixtures::writePng(dir / "wide.png", 100, 10, block(0, 0, 100, 10)));
    ASSERT_TRUE(fixtures::writePng(dir / "huge.png", 2047, 4, block(0, 0, 2047, 4))); // 2047 + padding > 2048
    // A copy in another folder has the same file name, and the file name is the frame name, so the
    // two inputs clash.
    ASSERT_EQ(std::system(("mkdir " + dir / "other && cp " + dir / "wide.png " + dir / "other/").c_str()), 0);
    fixtures::writeText(dir / "bad.png", "not a picture");
    const std::string out = dir / "s.png " + dir / "s.plist ";
    // Status 1 stands for inputs that cannot be packed, 2 for a command line that is wrong before
    // a picture is read.
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--max-size 64 " + out + dir / "wide.png", 1, "do not fit"},
        {out + dir / "huge.png", 1, "do not fit in one 2048x2048 sheet"},
        {out + dir / "wide.png " + dir / "other", 1, "two frames named wide.png"},
        {out + dir / "missing.png", 1, "cannot read"},
        {out + dir / "bad.png", 1, "cannot read"},
        {out, 2, "at least one input"},
        {"--padding x " + out + dir / "wide.png", 2, "--padding needs a number"},
        {"--jpeg " + dir / "wide.png", 2, "--jpeg needs"},
    };
    for (const auto& c : cases) {
        const Result r = sheetpack(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // The cases share one folder and none may write the property list, so a case that left one
        // would also fail the cases after it.
        EXPECT_FALSE(std::ifstream(dir / "s.plist").good()) << "output left by " << c.args;
    }
}

TEST(Sheetpack, JpegModeWritesARealJpegOfTheSameSize)
{
    TempDir dir;
    // The colours rise smoothly and stay below 256 (39 * 6 = 234, 23 * 10 = 230). There is no wrap
    // and so no hard edge for JPEG to smear.
    ASSERT_TRUE(fixtures::writePng(dir / "in.png", 40, 24, [](int x, int y) {
        return eng::Color4B{Uint8(x * 6), Uint8(y * 10), 200, 255};
    }));
    ASSERT_EQ(sheetpack(dir, "--jpeg " + dir / "in.png " + dir / "out.jpg").status, 0);
    // These bytes open a JPEG stream, so a PNG saved under a .jpg name would fail here. IMG_Load
    // alone would not tell, as it recognises both formats.
    EXPECT_EQ(slurp(dir / "out.jpg").substr(0, 3), "\xFF\xD8\xFF");
    SDL_Surface* jpg = loadRgba(dir / "out.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->w, 40);
    EXPECT_EQ(jpg->h, 24);
    // The source colour at (20, 12) is 20 * 6 = 120 and 12 * 10 = 120. JPEG is lossy, hence the
    // tolerance of 12, and it has no alpha, so the converted surface is opaque.
    EXPECT_TRUE(fixtures::sameColor(pixelOf(jpg, 20, 12), eng::Color4B{120, 120, 200, 255}, 12));
    SDL_FreeSurface(jpg);
}

} // namespace
