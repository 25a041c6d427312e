// Drawn shapes read back from an offscreen target, and the grid's hit test.
#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "shapes.h"

#include "eng/output.h"
#include "eng/scenerunner.h"

namespace {

// Gives each test a reset scene runner and its own 200 by 200 target, so no pixel comes from
// another test. If the target cannot be made, the fatal assertion in SetUp keeps the test body
// from running.
class CShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SceneRunner::instance().reset();
        out = eng::Output::createOffscreen(200, 200);
        ASSERT_TRUE(out);
    }
    // The tests hold plain pointers and release none of the shapes they create; the pool is
    // drained after each test instead.
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // Each call is a complete frame, and tests that draw twice rely on the earlier picture being
    // gone.
    void Draw(eng::Node* node)
    {
        out->renderer().beginFrame();
        node->visit(out->renderer(), eng::AffineTransform::identity());
        out->renderer().endFrame();
    }
    // The tests count y upwards while pixelAt counts rows from the top, hence 199 - y: Lit(70,
    // 101) reads row 98. Any colour but black counts as lit.
    bool Lit(int x, int y) const { return !fixtures::sameColor(out->pixelAt(x, 199 - y), fixtures::kBlack); }

    std::unique_ptr<eng::Output> out;
};

TEST_F(CShapesTest, RectIsSolidAndCentredWithIntegerHalves)
{
    CRect* rect = CRect::CreateInstance(101, 50, {255, 0, 0, 255}, false);
    rect->setPosition(100, 100);
    Draw(rect);
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(100, 99), fixtures::kRed));
    // The integer halves are 101 / 2 = 50 and 50 / 2 = 25, so the rectangle spans x 50 to 150 and
    // y 75 to 125. These two points lie just inside opposite corners.
    EXPECT_TRUE(Lit(51, 76));
    EXPECT_TRUE(Lit(148, 123));
    EXPECT_FALSE(Lit(48, 100)) << "101 wide covers -50..50 like 100";
    EXPECT_FALSE(Lit(151, 100));
    EXPECT_FALSE(Lit(100, 127));
}

TEST_F(CShapesTest, WideLineIsABand)
{
    CLine* line = CLine::CreateInstance({20, 100}, {120, 100}, {0, 255, 0, 255}, 4);
    Draw(line);
    // A width of 4 centred on y = 100 covers 98 to 102, so 104 is clear of it.
    EXPECT_TRUE(Lit(70, 101));
    EXPECT_TRUE(Lit(70, 98));
    EXPECT_FALSE(Lit(70, 104));
}

TEST_F(CShapesTest, FrameDrawsTheSidesOfItsMask)
{
    CFrame* frame = CFrame::CreateInstance(100, 100, CFrame::LEFT | CFrame::RIGHT, {255, 255, 255, 255});
    frame->setPosition(100, 100);
    Draw(frame);
    EXPECT_TRUE(Lit(50, 100));
    // An edge at exactly 150 may light pixel 150 or its neighbour 149, so either is accepted.
    EXPECT_TRUE(Lit(150, 100) || Lit(149, 100));
    EXPECT_FALSE(Lit(100, 150) || Lit(100, 149));
    // Each call must change its own bit only: LEFT and RIGHT, plus TOP, less LEFT, leaves TOP and
    // RIGHT.
    frame->Enable(CFrame::TOP, true);
    frame->Enable(CFrame::LEFT, false);
    EXPECT_EQ(frame->GetSides(), CFrame::TOP | CFrame::RIGHT);
    Draw(frame);
    EXPECT_TRUE(Lit(100, 150) || Lit(100, 149));
    EXPECT_FALSE(Lit(50, 100));
}

TEST_F(CShapesTest, CircleIsAnOutlineWhateverItsFillFlag)
{
    CCircle* circle = CCircle::CreateInstance(40, {0, 0, 255, 255}, true);
    circle->setPosition(100, 100);
    // Allows one pixel of rounding to the left or below.
    const auto onOutline = [&](int x, int y) { return Lit(x, y) || Lit(x - 1, y) || Lit(x, y - 1); };
    for (bool fill : {true, false}) {
        circle->SetFill(fill);
        Draw(circle);
        EXPECT_TRUE(onOutline(140, 100)) << fill;
        EXPECT_TRUE(onOutline(60, 100)) << fill;
        EXPECT_TRUE(onOutline(100, 140)) << fill;
        EXPECT_TRUE(onOutline(100, 60)) << fill;
        EXPECT_TRUE(onOutline(128, 128)) << "radius 40 at 45 degrees";
        EXPECT_FALSE(Lit(100, 100)) << "no fill and no line to the centre";
        // Halfway along the radius, where a fill or a spoke would show; 145 is beyond the outline.
        EXPECT_FALSE(Lit(120, 100));
        EXPECT_FALSE(Lit(145, 100));
    }
    // The new radius must reach the drawn points: the outline moves in to 120 and 140 goes dark.
    circle->SetR(20);
    Draw(circle);
    EXPECT_TRUE(onOutline(120, 100));
    EXPECT_FALSE(Lit(140, 100) || Lit(139, 100));
}

TEST_F(CShapesTest, GridHitTestUsesItsPositionAndCells)
{
    CGrid* grid = CGrid::CreateInstance(300, 200, 100, 100, {255, 255, 255});
    grid->setPosition(10, 20);
    int column = -1, row = -1;
    EXPECT_TRUE(grid->IsIn({10, 20}, &column, &row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    // Less the position this is (250.9, 199.5), and with cells of 100 that gives column 2, row 1.
    EXPECT_TRUE(grid->IsIn({260.9f, 219.5f}, &column, &row));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(grid->IsIn({310, 30}, &column, &row)) << "x = W is outside";
    // Here x - 10 is -1, which a truncating division by 100 would turn into column 0, so the lower
    // bound needs its own check.
    EXPECT_FALSE(grid->IsIn({9, 30}, &column, &row));
    EXPECT_EQ(column, 2) << "outputs untouched on a miss";
    EXPECT_TRUE(grid->IsIn({50, 50}, nullptr, nullptr));
}

TEST_F(CShapesTest, GridLinesAreTranslucent)
{
    CGrid* grid = CGrid::CreateInstance(100, 100, 50, 50, {255, 255, 255});
    grid->setPosition(50, 50);
    Draw(grid);
    // On the middle vertical line, x = 50 + 50, and midway between horizontal lines, so no second
    // line blends in. White at alpha 160 over black comes to about 160.
    const eng::Color4B c = out->pixelAt(100, 199 - 75);
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.r, 200) << "alpha 160 over black";
    EXPECT_FALSE(Lit(75, 75));
}

} // namespace
