// Atlas and TTF labels: glyph cells drawn where they belong, text blocks,
// alignment, colour, and blank labels for missing sheets and fonts.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/atlaslabel.h"
#include "eng/fileutils.h"
#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/texture.h"
#include "eng/texturecache.h"
#include "eng/ttflabel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using eng::AtlasLabel;
using eng::Color4B;
using eng::Node;
using eng::TtfLabel;
using fixtures::sameColor;

namespace {

// Tests that measure or draw real glyphs need this font installed; without it the label stays
// blank and their size or texture assertions fail.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An offscreen target whose design area is its pixels; draws one node at a time.
class LabelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64, kHeight = 32;

    void SetUp() override
    {
        // Clears whatever scene an earlier test left in the shared runner before a new output is
        // made.
        eng::SceneRunner::instance().reset();
        output = eng::Output::createOffscreen(kWidth, kHeight);
        ASSERT_NE(output, nullptr);
    }
    // Runs before the fixture's members are destroyed, so textures and autoreleased labels go
    // while the output and its renderer still exist.
    void TearDown() override
    {
        eng::TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
    }

    // The node is drawn with no parent and an identity transform, so its position is directly a
    // design point. Tests that draw several labels in turn rely on a new frame starting out black.
    void drawOnly(Node* node)
    {
        eng::Renderer& renderer = output->renderer();
        renderer.beginFrame();
        node->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
    }
    // Pixel of the design point (x, y), y up.
    Color4B at(float x, float y) const
    {
        // Picture rows count from the top, so y 0 is row 31 and y 31 is row 0; fractions are cut
        // off first.
        return output->pixelAt(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    }
    // Columns holding any lit pixel between design rows y0 and y1: {first, last}, or {-1, -1}.
    std::pair<int, int> litColumns(int y0, int y1) const
    {
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < kWidth; ++x)
            for (int y = y0; y < y1; ++y)
                if (at(x, y).r > 128) {
                    // Columns are visited from left to right, so the first hit is kept and the
                    // last hit wins. `y1` itself is not looked at.
                    span.first = span.first < 0 ? x : span.first;
                    span.second = x;
                }
        return span;
    }

    std::unique_ptr<eng::Output> output;
};

// 10 x 10 cells on a 35 x 20 sheet: three to a row (the last 5 columns are
// no cell), codes '0' to '5'.
const Color4B kCellColors[6] = {fixtures::kRed,     fixtures::kGreen,   fixtures::kBlue,
                                {255, 255, 0, 255}, {0, 255, 255, 255}, fixtures::kWhite};

std::string writeSheet(const fixtures::TempDir& dir)
{
    const std::string path = dir / "digits.png";
    // Pixel (25, 15) belongs to cell 1 * 3 + 2 = 5. The clear columns are tested first, since x 30
    // in the second row would give index 6, past the six colours.
    fixtures::writePng(path, 35, 20,
                       [](int x, int y) { return x >= 30 ? fixtures::kClear : kCellColors[(y / 10) * 3 + x / 10]; });
    return path;
}

TEST_F(LabelTest, AtlasLabelDrawsEachCharactersCellSideBySide)
{
    fixtures::TempDir dir;
    // A character's cell is its code minus the first code: '3' is cell 3, and with 35 / 10 = 3
    // cells to a row that is row 1, column 0. '9' would be cell 9, which the sheet lacks, but it
    // still takes up its width.
    AtlasLabel* label = AtlasLabel::create("3159", writeSheet(dir), 10, 10, '0');
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getString(), "3159");
    EXPECT_EQ(label->getContentSize(), eng::Size(40, 10));
    // With the anchor in the bottom left corner, the label covers x 2 to 42 and y 4 to 14. Glyph i
    // has its middle at x 7 + 10 * i and y 9, the points sampled below.
    label->setAnchorPoint({0, 0});
    label->setPosition(2, 4);
    drawOnly(label);

    struct Glyph {
        float x;
        Color4B color;
    };
    const Glyph glyphs[] = {
        {7, kCellColors[3]},    // '3': first cell of the second row
        {17, kCellColors[1]},   // '1'
        {27, kCellColors[5]},   // '5': last cell
        {37, fixtures::kBlack}, // '9': no such cell, a blank
        {47, fixtures::kBlack}, // past the text
    };
    for (const Glyph& g : glyphs) {
        const Color4B got = at(g.x, 9);
        EXPECT_TRUE(sameColor(got, g.color))
            << "x " << g.x << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    EXPECT_TRUE(sameColor(at(7, 2), fixtures::kBlack)) << "below the label";
    EXPECT_TRUE(sameColor(at(7, 15), fixtures::kBlack)) << "above the label";
}

TEST_F(LabelTest, AtlasLabelIsTintedByItsColourAndFollowsSetString)
{
    fixtures::TempDir dir;
    AtlasLabel* label = AtlasLabel::create("0", writeSheet(dir), 10, 10, '0');
    // The label is made with one character and then given two, so the size must be worked out
    // anew, not kept from creation.
    label->setString("55");
    EXPECT_EQ(label->getContentSize(), eng::Size(20, 10));
    label->setColor({0, 0, 255});
    label->setPosition(32, 16); // centred there by default
    // Two cells centred on (32, 16) cover x 22 to 42. Columns 24 and 38 fall in the first and
    // second cell, while 20 lies just outside.
    drawOnly(label);
    EXPECT_TRUE(sameColor(at(24, 16), fixtures::kBlue)) << "white cell tinted blue";
    EXPECT_TRUE(sameColor(at(38, 16), fixtures::kBlue));
    EXPECT_TRUE(sameColor(at(20, 16), fixtures::kBlack)) << "the label is centred on its position";
}

TEST_F(LabelTest, MissingSheetOrFontGivesABlankLabel)
{
    ::testing::internal::CaptureStderr();
    AtlasLabel* atlas = AtlasLabel::create("12", "no-such-sheet.png", 10, 10, '0');
    TtfLabel* ttf = TtfLabel::create("Hello", "no-such-font.ttf", 20);
    // A second use of the unreadable font, which would log its line again if the failure were not
    // remembered.
    ttf->setString("again");
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string fontLine = "TtfLabel: cannot read font no-such-font.ttf\n";
    EXPECT_NE(log.find(fontLine), std::string::npos) << log;
    // The first and last place where the line is found are the same, so it occurs once.
    EXPECT_EQ(log.find(fontLine), log.rfind(fontLine)) << "one line for the font, however often it is used";

    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTexture(), nullptr);
    EXPECT_EQ(atlas->getString(), "12");
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(ttf->getTexture(), nullptr);
    EXPECT_EQ(ttf->getString(), "again");
    EXPECT_EQ(ttf->getContentSize(), eng::Size(0, 0));
    // Both labels have no texture, and drawing them must still work and leave the target dark.
    for (Node* label : {static_cast<Node*>(atlas), static_cast<Node*>(ttf)}) {
        label->setPosition(32, 16);
        drawOnly(label);
        EXPECT_EQ(litColumns(0, kHeight).first, -1) << label->typeName() << " draws nothing";
    }
}

TEST_F(LabelTest, TtfLabelGrowsOneLineSkipPerLineFeed)
{
    struct Case {
        const char* text;
        int lines;
    };
    // A line feed at the end opens an empty line that counts, so "Ag\n" is as tall as "Ag\nAg". No
    // line is wider than "Ag", so the width stays that of the one-line label.
    const Case cases[] = {{"Ag", 1}, {"Ag\nAg", 2}, {"Ag\n\nAg", 3}, {"Ag\n", 2}};
    TtfLabel* label = TtfLabel::create("Ag", kFont, 24);
    const eng::Size one = label->getContentSize();
    ASSERT_GT(one.width, 0);
    ASSERT_GT(one.height, 0);
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getContentSize(), eng::Size(one.width, one.height * c.lines)) << c.text;
    }
    // The label had a texture from the last case; empty text must drop it, not leave the old
    // glyphs showing.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), eng::Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
}

// The glyphs are drawn only when first asked for: the label must have its
// size at once, and the pixels made later must fill exactly that size.
TEST_F(LabelTest, TtfLabelsMeasureAtOnceTheSizeTheirGlyphsLaterFill)
{
    struct Case {
        const char* text;
        eng::TextAlignment alignment;
    };
    // A lone space lights no pixel but still has a width, so unlike empty text it gets a texture.
    const Case cases[] = {{"Ag", eng::TextAlignment::Center},
                          {"I\nIIIIIII", eng::TextAlignment::Left},
                          {"Ag\n\nWide line", eng::TextAlignment::Right},
                          {"Ag\n", eng::TextAlignment::Center},
                          {" ", eng::TextAlignment::Center}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TtfLabel* label = TtfLabel::create(c.text, kFont, 21, c.alignment);
        // Taken before image() is called, because that call is what has the glyphs drawn; asking
        // the other way round would not show that the size is known beforehand.
        const eng::Size size = label->getContentSize();
        ASSERT_NE(label->getTexture(), nullptr);
        const eng::Image* glyphs = label->getTexture()->image();
        ASSERT_NE(glyphs, nullptr);
        EXPECT_EQ(eng::Size(float(glyphs->width()), float(glyphs->height())), size);
    }
    EXPECT_EQ(TtfLabel::create("", kFont, 21)->getTexture(), nullptr);
}

// Once drawn, the glyphs live only in the renderer; a lost device has them
// drawn again.
TEST_F(LabelTest, TtfLabelGlyphsAreHeldOnceAndDrawnAgainAfterALostDevice)
{
    TtfLabel* label = TtfLabel::create("IIII", kFont, 24);
    label->setPosition(32, 16);
    drawOnly(label);
    // The lit columns before the loss are the reference for the redraw, and the check against -1
    // keeps two empty pictures from passing as equal.
    const std::pair<int, int> lit = litColumns(0, kHeight);
    ASSERT_NE(lit.first, -1);
    EXPECT_EQ(label->getTexture()->image(), nullptr) << "the renderer's copy is the only one";
    // The renderer's copy goes with the old device, and no pixels are left in the texture object,
    // so the next draw has to make the glyphs from the text again.
    output->recreate();
    drawOnly(label);
    EXPECT_EQ(litColumns(0, kHeight), lit);
}

TEST_F(LabelTest, TtfLabelReadsItsFontThroughTheReadHook)
{
    std::vector<std::string> reads;
    // The hook notes the path and leaves the bytes unchanged. It holds a reference to the local
    // `reads`, so it must be taken out before the test returns.
    eng::FileUtils::instance().setReadHook([&reads](const std::string& path, std::vector<unsigned char>&) {
        reads.push_back(path);
        return true;
    });
    TtfLabel::create("x", kFont, 17); // a size no other test opens
    // Same font and size with other text: a second entry in `reads` would mean the font was opened
    // again.
    TtfLabel::create("y", kFont, 17);
    eng::FileUtils::instance().setReadHook(nullptr);
    EXPECT_EQ(reads, std::vector<std::string>{kFont}) << "read once, then kept open";
}

TEST_F(LabelTest, TtfLabelAlignsShortLinesWithinTheWidestAndTakesItsColour)
{
    struct Case {
        eng::TextAlignment alignment;
        const char* what;
    };
    const Case cases[] = {{eng::TextAlignment::Left, "left"},
                          {eng::TextAlignment::Center, "centre"},
                          {eng::TextAlignment::Right, "right"}};
    for (const Case& c : cases) {
        TtfLabel* label = TtfLabel::create("I\nIIIIIII", kFont, 12, c.alignment);
        const eng::Size size = label->getContentSize();
        // The block must fit the target, or columns cut off at the border would falsify the spans
        // measured below.
        ASSERT_LT(size.width, kWidth);
        ASSERT_LT(size.height, kHeight);
        label->setColor({255, 0, 0});
        label->setPosition(32, 16);
        drawOnly(label);

        const float left = 32 - size.width / 2, right = 32 + size.width / 2;
        // The two-line block is centred on y 16, so the short line lies above that row and the
        // wide one below it.
        const auto top = litColumns(16, kHeight), bottom = litColumns(0, 16);
        ASSERT_GE(top.first, 0) << c.what;
        EXPECT_GE(bottom.first, left - 1) << c.what << ": the wide line fills the block";
        EXPECT_LE(bottom.second, right + 1) << c.what;
        const float topMiddle = (top.first + top.second) / 2.0f;
        const float expected = c.alignment == eng::TextAlignment::Left    ? bottom.first + 1
                               : c.alignment == eng::TextAlignment::Right ? bottom.second - 1
                                                                          : 32;
        EXPECT_NEAR(topMiddle, expected, 3) << c.what;
        // Row 22 crosses the upper line, and the middle of its lit columns falls on the stroke.
        const Color4B lit = at(topMiddle, 22);
        EXPECT_GT(lit.r, 128) << c.what;
        // Red alone would also be high in an untinted white glyph; a green of 0 shows that the
        // colour was applied.
        EXPECT_EQ(lit.g, 0) << c.what << ": white glyphs tinted red";
    }
}

} // namespace
