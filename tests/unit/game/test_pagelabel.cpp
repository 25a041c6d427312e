// Page dots and icons with captions: dot places, highlighting, the caption
// escapes of text records, and icons missing from the package.
#include <gtest/gtest.h>

#include "imagepackage.h"
#include "pagelabel.h"
#include "picture_fixtures.h"

#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/texture.h"

namespace {

// A package answering every name with a sprite of a 20 x 10 texture, except "missing".
class FakePackage : public ImagePackageInterface {
public:
    bool Add(CFilePackage*, const std::string&) override { return true; }
    eng::Sprite* CreateSprite(const std::string& name) override
    {
        if (name == "missing")
            return nullptr;
        // Four bytes for each of the 200 pixels, all opaque white.
        const std::vector<unsigned char> pixels(20 * 10 * 4, 255);
        return eng::Sprite::createWithTexture(
            eng::Texture::createWithData(pixels.data(), eng::PixelFormat::RGBA8888, 20, 10, {20, 10}));
    }
};

// Builds page dots and captioned icons without a scene. The dot frames stay in the cache for the
// whole suite, while the labels made in a test are left to the pool, which is drained after it.
class CPageLabelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::addFrames({"dot-1.png", "dot-2.png"}); }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // The index must be that of an existing dot; a label without dots has none to ask for.
    static std::string Frame(const CPageLabel* dots, int i) { return dots->GetDot(i)->getSpriteFrame()->getName(); }
};

TEST_F(CPageLabelTest, DotsAreCentredAndTheFirstIsCurrent)
{
    CPageLabel* four = CPageLabel::Create("dot", 4);
    ASSERT_EQ(four->GetSize(), 4);
    // Dots stand 36 apart around x = 0, so dot i of n is at 36 * (i - (n - 1) / 2). For n = 4, dot
    // 0 is at 36 * -1.5 = -54; a single dot is at 0.
    const float xs[] = {-54, -18, 18, 54};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(four->GetDot(i)->getPosition(), eng::Vec2(xs[i], 56)) << i;
    EXPECT_EQ(four->GetCurPage(), 0);
    // Frame 2 marks the current page and frame 1 the others.
    EXPECT_EQ(Frame(four, 0), "dot-2.png");
    EXPECT_EQ(Frame(four, 1), "dot-1.png");
    CPageLabel* one = CPageLabel::Create("dot", 1);
    EXPECT_EQ(one->GetDot(0)->getPosition(), eng::Vec2(0, 56));
    EXPECT_EQ(Frame(one, 0), "dot-2.png");
}

TEST_F(CPageLabelTest, ShowPageMovesTheHighlightAndIgnoresBadPages)
{
    CPageLabel* dots = CPageLabel::Create("dot", 3);
    dots->ShowPage(2);
    EXPECT_EQ(Frame(dots, 0), "dot-1.png");
    EXPECT_EQ(Frame(dots, 2), "dot-2.png");
    // 2 is the current page, 3 is one past the last and -1 is below the first; the highlight must
    // survive all three.
    for (int page : {2, 3, -1})
        dots->ShowPage(page);
    EXPECT_EQ(dots->GetCurPage(), 2);
    EXPECT_EQ(Frame(dots, 2), "dot-2.png");
}

TEST_F(CPageLabelTest, WithFewerThanTwoDotFramesThereAreNoDots)
{
    // A damaged start sheet loses its frames; the start screen goes on without dots.
    fixtures::addFrames({"lone-1.png"});
    // The first name has no frames and the second only one of the two; both give an empty label,
    // not null.
    for (const char* name : {"nodot", "lone"}) {
        CPageLabel* dots = CPageLabel::Create(name, 3);
        EXPECT_EQ(dots->GetSize(), 0) << name;
        EXPECT_EQ(dots->getChildrenCount(), 0u) << name;
        // With no dots there is nothing to highlight, and the call must not reach into the empty
        // list.
        dots->ShowPage(1);
    }
}

TEST_F(CPageLabelTest, CaptionEscapes)
{
    // Each doubled backslash is a single one in the caption itself. Numbers are decimal, up to
    // three digits: \65 is A, and \33 at the end works with two. 255 is special and gives a comma.
    // A backslash with nothing after it stays as it is.
    const struct {
        const char* caption;
        std::string text;
    } cases[] = {
        {"Frog\\255 Pond", "Frog, Pond"},
        {"two\\nlines", "two\nlines"},
        {"a\\%b", "a\\b"},
        {"end\\", "end\\"},
        {"back\\\\slash", "back\\slash"},
        {"tab\\tx", "tab\tx"},
        {"\\65\\66C", "ABC"},
        {"\\321x", std::string("A") + "x"}, // 321 mod 256
        {"digits\\33", "digits!"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIconWithLabel::DecodeCaption(c.caption), c.text) << c.caption;
}

TEST_F(CPageLabelTest, IconWithCaptionAndMissingIcon)
{
    FakePackage package;
    CIconWithLabel* icon = CIconWithLabel::Create(&package, "frog", "Frog\\255 Pond", "id.42");
    ASSERT_TRUE(icon->IsOk());
    EXPECT_EQ(icon->GetData(), "id.42");
    EXPECT_EQ(icon->GetRect(), eng::Rect(0, 0, 20, 10));
    // The rectangle runs from 0 to 20 across, so its corner counts as inside and x = 21 does not.
    EXPECT_TRUE(icon->IsIn({0, 0}));
    EXPECT_FALSE(icon->IsIn({21, 0}));
    // The caption is a child of the icon, so it moves along with it.
    ASSERT_EQ(icon->GetIcon()->getChildrenCount(), 1u);
    const eng::Node* caption = icon->GetIcon()->getChildren()[0];
    // Half of the width 20, and 5 below the lower edge; the anchor at the top centre lets the text
    // hang down from there.
    EXPECT_EQ(caption->getPosition(), eng::Vec2(10, -5));
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0.5f, 1));

    // A missing picture still gives an object, so callers must ask IsOk; no caption is made
    // either.
    CIconWithLabel* missing = CIconWithLabel::Create(&package, "missing", "x", "d");
    EXPECT_FALSE(missing->IsOk());
    EXPECT_EQ(missing->getChildrenCount(), 0u);
}

} // namespace
