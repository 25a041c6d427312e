// Custom draw commands, the model-view matrix stack and the primitives,
// drawn offscreen in target pixels (y up) and read back.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/drawing.h"
#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

namespace {

using namespace eng;

// A function handed to EXPECT_PRED2 loses its default arguments, so this wrapper lets sameColor
// use its own default tolerance.
bool near(Color4B a, Color4B b)
{
    return fixtures::sameColor(a, b);
}
#define EXPECT_COLOR(actual, expected) EXPECT_PRED2(near, actual, expected)

constexpr Color4F kRedF{1, 0, 0, 1};
constexpr Color4F kGreenF{0, 1, 0, 1};

// Owns a 64 x 64 offscreen target for one test. A test records drawing between beginFrame and
// endFrame, directly or through frame(), and then reads single pixels back with at(). The scene
// runner is a singleton and is reset on both sides of the test.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneRunner::instance().reset();
        out_ = Output::createOffscreen(64, 64);
        // A fatal failure here skips the test body, which uses `out_` without checking it.
        ASSERT_TRUE(out_);
    }
    void TearDown() override { SceneRunner::instance().reset(); }

    // One frame running `draw` as a custom command.
    void frame(const std::function<void(Renderer&)>& draw)
    {
        Renderer& r = out_->renderer();
        r.beginFrame();
        // Queued at global z 0; `draw` runs inside endFrame, so pixels may be read once frame()
        // returns.
        r.addCustomCommand({0, draw});
        r.endFrame();
    }
    // pixelAt counts rows from the top while the tests count from the bottom, so at(x, 0) reads
    // row 63.
    Color4B at(int x, int y) const { return out_->pixelAt(x, 63 - y); }

    std::unique_ptr<Output> out_;
};

TEST_F(DrawingTest, CommandsRunByGlobalZThenInTheOrderQueued)
{
    std::string order;
    Renderer& r = out_->renderer();
    r.beginFrame();
    // Sorted by z with ties in queue order: b and e at -1, a and d at 0, c at 2, hence "beadc".
    const std::pair<float, char> commands[] = {{0, 'a'}, {-1, 'b'}, {2, 'c'}, {0, 'd'}, {-1, 'e'}};
    for (const auto& [z, name] : commands) {
        CustomCommand command;
        command.init(z);
        // A structured binding cannot be captured directly in C++17, so the letter is copied; the
        // command runs after the loop has moved on.
        command.func = [&order, name = name](Renderer&) { order += name; };
        r.addCustomCommand(command);
    }
    EXPECT_TRUE(order.empty()) << "commands wait for the end of the frame";
    r.endFrame();
    EXPECT_EQ(order, "beadc");
}

TEST_F(DrawingTest, SolidPolygonFillsItsArea)
{
    frame([](Renderer& r) {
        const Vec2 square[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
        r.drawSolidPoly(square, 4, kGreenF);
    });
    // The samples keep a pixel or more away from the edges, so the result does not hang on how
    // edge pixels are rasterised.
    EXPECT_COLOR(at(11, 11), fixtures::kGreen);
    EXPECT_COLOR(at(28, 18), fixtures::kGreen);
    EXPECT_COLOR(at(20, 22), fixtures::kBlack);
    EXPECT_COLOR(at(32, 15), fixtures::kBlack);
}

TEST_F(DrawingTest, TranslucentPolygonBlendsOverWhatIsBelow)
{
    frame([](Renderer& r) {
        const Vec2 below[] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
        const Vec2 over[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        r.drawSolidPoly(below, 4, kRedF);
        r.drawSolidPoly(over, 4, Color4F{0, 0, 0, 0.5f});
    });
    // 255 x (1 - 0.5) is 127.5, which may round either way, hence the explicit tolerance of 3.
    EXPECT_PRED3(fixtures::sameColor, at(10, 10), (Color4B{128, 0, 0, 255}), 3) << "half of the red shows through";
    EXPECT_COLOR(at(10, 50), fixtures::kBlack);
}

TEST_F(DrawingTest, MatrixStackAppliesToPrimitivesAndPopsBack)
{
    frame([](Renderer& r) {
        const Vec2 unit[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        r.pushMatrix();
        r.loadMatrix({2, 0, 0, 2, 40, 40}); // scale 2, move to (40, 40)
        r.drawSolidPoly(unit, 4, kRedF);
        r.pushMatrix();
        // loadMatrix replaces the current matrix and does not multiply into it: the square lands
        // at x 5..9, y 50..54. Combined with the outer scale and move it would start at (50, 140),
        // outside the target.
        r.loadMatrix({1, 0, 0, 1, 5, 50});
        r.drawSolidPoly(unit, 4, kGreenF);
        r.popMatrix();
        r.drawSolidPoly(unit, 4, kRedF);
        r.popMatrix();
        EXPECT_EQ(r.matrix().tx, 0);
        r.drawSolidPoly(unit, 4, kGreenF); // at the origin again
    });
    // Scale 2 turns the 4-unit square into 40..48, so (46, 46) is inside and (49, 49) is just
    // outside.
    EXPECT_COLOR(at(46, 46), fixtures::kRed);
    EXPECT_COLOR(at(7, 52), fixtures::kGreen);
    EXPECT_COLOR(at(1, 1), fixtures::kGreen);
    EXPECT_COLOR(at(49, 49), fixtures::kBlack);
}

TEST_F(DrawingTest, LinesAndCircleOutlinesInTheDrawColour)
{
    frame([](Renderer& r) {
        r.setDrawColor(Color4F{1, 1, 1, 1});
        r.drawLine({0, 5.5f}, {63, 5.5f}); // through the centres of row 5
        r.drawCircle({32, 32.5f}, 20, 3.14f, 400, false);
    });
    EXPECT_COLOR(at(10, 5), fixtures::kWhite);
    EXPECT_COLOR(at(10, 7), fixtures::kBlack);
    EXPECT_COLOR(at(32, 32), fixtures::kBlack); // the centre stays empty
    EXPECT_COLOR(at(22, 32), fixtures::kBlack); // no radius from the start angle
    // Rounding may put the rim a pixel to either side, so three pixels are tried at each of the
    // four extreme points: along x for the left and right ones, along y for the top and bottom
    // ones.
    int rim = 0;
    for (const Vec2 p : {Vec2(52, 32), Vec2(12, 32), Vec2(32, 52), Vec2(32, 12)})
        for (int d = -1; d <= 1; ++d)
            rim += at(int(p.x) + (p.y == 32 ? d : 0), int(p.y) + (p.x == 32 ? d : 0)).r > 128;
    EXPECT_GE(rim, 4) << "each side of the rim is drawn";
}

TEST_F(DrawingTest, CircleCanCloseWithALineToItsCentre)
{
    frame([](Renderer& r) {
        r.setDrawColor(Color4F{1, 0, 0, 1});
        // The start angle is about pi, so the closing line runs from the centre left to about (12,
        // 32.5) and crosses pixel (22, 32), which stays black without it.
        r.drawCircle({32, 32.5f}, 20, 3.14159f, 100, true); // starts on the left
    });
    EXPECT_COLOR(at(22, 32), fixtures::kRed);
}

TEST_F(DrawingTest, DrawNodeDrawsInItsOwnSpaceInTreeOrder)
{
    Scene* scene = Scene::create();
    DrawNode* node = DrawNode::create([](Renderer& r) {
        const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        r.drawSolidPoly(square, 4, kRedF);
    });
    node->setPosition(20, 20);
    node->setScale(2); // covers 20..40
    DrawNode* over = DrawNode::create([](Renderer& r) {
        const Vec2 square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        r.drawSolidPoly(square, 4, kGreenF);
    });
    // Added first but with the higher z, so it must still be drawn last. Its square covers 28..32,
    // inside the red one, and would be hidden in the opposite order.
    scene->addChild(over, 1);
    scene->addChild(node, 0);
    over->setPosition(28, 28);
    Renderer& r = out_->renderer();
    r.beginFrame();
    // The visit has to happen within a frame, and its result is read only after endFrame.
    scene->visit(r, AffineTransform::identity());
    r.endFrame();
    EXPECT_COLOR(at(21, 21), fixtures::kRed);
    EXPECT_COLOR(at(38, 38), fixtures::kRed);
    EXPECT_COLOR(at(30, 30), fixtures::kGreen);
    EXPECT_COLOR(at(42, 30), fixtures::kBlack);
}

} // namespace
