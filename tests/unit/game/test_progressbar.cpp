// Progress bars: the fill cut to value / maximum from its left edge, centred
// on the bar when full, and the multi-fill bar's fills.
#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "progressbar.h"

#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"

namespace {

class CProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bar is 600 x 40 and its fills 580 x 20, so a centred fill has a margin of 10 on each
        // side: full, it spans 10 to 590.
        fixtures::addFrames({"bar1.png"}, 600, 40);
        fixtures::addFrames({"bar2.png", "bar3.png"}, 580, 20);
    }
    void TearDown() override
    {
        // The frame cache outlives a test, and MissingFramesMakeNoBar needs names left by others
        // to be gone. No frame loop runs here, so the pool is drained by hand.
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::AutoreleasePool::instance().drain();
    }
    // The fill's extent across the bar, in the bar's own space.
    static std::pair<float, float> FillSpan(const CProgressBar* bar)
    {
        const eng::Rect box = bar->GetFill()->getBoundingBox();
        return {box.minX(), box.maxX()};
    }
};

TEST_F(CProgressBarTest, FillGrowsFromTheLeftAndIsCentredWhenFull)
{
    CProgressBar* bar = CProgressBar::Create("bar", 300);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetVal(), 0);
    EXPECT_EQ(bar->GetFill()->getTextureRect().size.width, 0) << "a new bar shows no fill";
    const struct {
        int val;
        // The fill is 580 * val / 300 wide from x = 10: 150 gives 290 and ends at 300, 30 gives 58
        // and ends at 68. Going from 300 to 30 also checks that it shrinks.
        float left, right;
    } cases[] = {{150, 10, 300}, {300, 10, 590}, {30, 10, 68}};
    for (const auto& c : cases) {
        bar->SetVal(c.val);
        EXPECT_EQ(FillSpan(bar), std::make_pair(c.left, c.right)) << c.val;
        EXPECT_FLOAT_EQ(bar->GetFill()->getPosition().y, 20) << "vertically centred";
    }
}

TEST_F(CProgressBarTest, UnchangedValueDoesNothingUnlessForced)
{
    CProgressBar* bar = CProgressBar::Create("bar", 100);
    bar->SetVal(50);
    // Moved away on purpose: if SetVal lays the fill out again, the position gives it away.
    bar->GetFill()->setPosition(0, 0);
    bar->SetVal(50);
    EXPECT_EQ(bar->GetFill()->getPosition(), eng::Vec2(0, 0));
    bar->SetVal(50, true);
    // Half full, the fill is 290 wide, so its centre is 145 right of the margin.
    EXPECT_EQ(bar->GetFill()->getPosition(), eng::Vec2(10 + 145, 20));
}

TEST_F(CProgressBarTest, BarOfNothingShowsNoFill)
{
    CProgressBar* bar = CProgressBar::Create("bar", 0);
    ASSERT_NE(bar, nullptr);
    for (int val : {0, 1}) {
        // Forced, because 0 is already the bar's value and would be skipped; a maximum of 0 must
        // not lead to a division by it.
        bar->SetVal(val, true);
        EXPECT_EQ(bar->GetFill()->getTextureRect().size.width, 0) << val;
        EXPECT_EQ(FillSpan(bar), std::make_pair(10.0f, 10.0f)) << val;
    }
}

TEST_F(CProgressBarTest, MissingFramesMakeNoBar)
{
    EXPECT_EQ(CProgressBar::Create("nothing", 10), nullptr);
    // Only the bar's own picture exists here, without half2.png for a fill.
    fixtures::addFrames({"half1.png"}, 10, 10);
    EXPECT_EQ(CProgressBar::Create("half", 10), nullptr);
}

TEST_F(CProgressBarTest, MultiBarSwitchesFillsAtTheCurrentValue)
{
    CMultiProgressBar* bar = CMultiProgressBar::Create("bar", 300);
    ASSERT_EQ(bar->GetMaskCount(), 2);
    bar->SetVal(150);
    // The new fill is cut to the current 150 at once, without another SetVal.
    bar->SetMask(1);
    EXPECT_EQ(bar->GetFill()->getSpriteFrame()->getName(), "bar3.png");
    EXPECT_EQ(FillSpan(bar), std::make_pair(10.0f, 300.0f));
    // With two fills the masks are 0 and 1; 2 is out of range and leaves the fill as it was.
    bar->SetMask(2);
    EXPECT_EQ(bar->GetFill()->getSpriteFrame()->getName(), "bar3.png");
}

} // namespace
