// Frames drawn only when their picture changes: a still scene presents once,
// and every kind of change brings exactly the frames in which it shows.
#include <gtest/gtest.h>

#include "eng/actions.h"
#include "eng/drawing.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "eng/ttflabel.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

// The label's glyphs come from this file, so the quad count expected below needs it to be present.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A device that only counts what reaches it.
struct CountingRenderer : Renderer {
    int presents = 0;
    int quads = 0;

protected:
    void present() override { ++presents; }
    // Sums the quads and not the calls, so the total is the same however the quads are batched.
    void drawQuads(const Texture*, const Quad*, size_t count) override { quads += int(count); }
};

// Each call makes a new 4 by 4 texture, so two calls with one colour give distinct textures with
// equal pixels.
Texture* plainTexture(Color4B colour)
{
    const std::vector<Color4B> pixels(16, colour);
    return Texture::createWithData(pixels.data(), PixelFormat::RGBA8888, 4, 4, Size(4, 4));
}

// Public, so the cases' changes can reach the scene.
class RendererTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The table test calls SetUp again for each case, on top of the call gtest has already
        // made, so whatever an earlier call left in the runner goes first.
        runner().reset();
        View* view = View::create("test");
        view->setFrameSize(400, 640);
        view->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit);
        runner().setView(view);
        // The runner is given the address of a fixture member, so TearDown must reset the runner
        // before the fixture is destroyed.
        runner().setRenderer(&renderer);
        scene = Scene::create();
        sprite = Sprite::createWithTexture(plainTexture({255, 0, 0, 255}));
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        label = TtfLabel::create("1", kFont, 20);
        label->setPosition(400, 640);
        scene->addChild(label);
        // The callback reads shapeWidth at the time of drawing. A test can therefore change the
        // picture without touching any node.
        scene->addChild(DrawNode::create([this](Renderer& r) {
            const Vec2 corners[] = {{0, 0}, {shapeWidth, 0}, {shapeWidth, 10}, {0, 10}};
            r.drawSolidPoly(corners, 4, {0, 1, 0, 1});
        }));
        runner().runWithScene(scene);
    }
    void TearDown() override { runner().reset(); }

    static SceneRunner& runner() { return SceneRunner::instance(); }
    // Whether each of `n` frames was drawn, checked against the presents counted.
    std::vector<bool> frames(int n)
    {
        std::vector<bool> drawn;
        for (int i = 0; i < n; ++i) {
            // presents runs on over the whole test, so each frame is judged by its difference.
            const int before = renderer.presents;
            // mainLoop returns whether it drew; the next check holds that answer against what
            // reached the device.
            drawn.push_back(runner().mainLoop(1.0f / 60));
            EXPECT_EQ(renderer.presents - before, drawn.back() ? 1 : 0) << "frame " << i;
        }
        return drawn;
    }

    CountingRenderer renderer;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    TtfLabel* label = nullptr;
    float shapeWidth = 10;
};

TEST_F(RendererTest, AStillSceneIsDrawnOnceThenPresentsNothing)
{
    EXPECT_EQ(frames(1), std::vector<bool>{true});
    EXPECT_EQ(renderer.quads, 2) << "the sprite and the label";
    EXPECT_EQ(frames(30), std::vector<bool>(30, false));
    // Setting what is already there changes nothing either.
    sprite->setPosition(100, 100);
    label->setString("1");
    sprite->setOpacity(255);
    EXPECT_EQ(frames(5), std::vector<bool>(5, false));
}

// Each change, made before frame 0 or by an action over the frames: the
// frames drawn are exactly those whose picture differs from the one before.
TEST_F(RendererTest, EachChangeBringsExactlyTheFramesItChanges)
{
    const struct {
        const char* what;
        std::function<void(RendererTest&)> change;
        // One entry per frame; its size also sets how many frames the case runs.
        std::vector<bool> drawn;
    } cases[] = {
        {"moved", [](RendererTest& t) { t.sprite->setPosition(101, 100); }, {true, false, false}},
        {"scaled", [](RendererTest& t) { t.sprite->setScale(2); }, {true, false, false}},
        {"turned", [](RendererTest& t) { t.sprite->setRotation(90); }, {true, false, false}},
        {"recoloured",
         [](RendererTest& t) {
             t.sprite->setColor({0, 0, 255});
         },
         {true, false, false}},
        {"hidden", [](RendererTest& t) { t.sprite->setVisible(false); }, {true, false, false}},
        {"removed", [](RendererTest& t) { t.sprite->removeFromParent(); }, {true, false, false}},
        {"added",
         [](RendererTest& t) { t.scene->addChild(Sprite::createWithTexture(t.sprite->getTexture())); },
         {true, false, false}},
        {"raised over the label",
         [](RendererTest& t) {
             // Puts the sprite under the label and draws that first, so the change of z order is
             // the one difference left for the counted frames.
             t.sprite->setPosition(400, 640);
             runner().mainLoop(1.0f / 60);
             t.sprite->setLocalZOrder(1);
         },
         {true, false, false}},
        {"label text", [](RendererTest& t) { t.label->setString("2"); }, {true, false, false}},
        {"shape", [](RendererTest& t) { t.shapeWidth = 20; }, {true, false, false}},
        {"pixels replaced",
         [](RendererTest& t) {
             // Same texture object and same size: nothing but the contents differ, and that alone
             // must bring a frame.
             const std::vector<Color4B> blue(16, Color4B{0, 0, 255, 255});
             t.sprite->getTexture()->updateWithData(blue.data(), PixelFormat::RGBA8888, 4, 4, Size(4, 4));
         },
         {true, false, false}},
        {"another texture of the same size",
         [](RendererTest& t) {
             // The pixels equal the old ones, yet a frame is expected: a different texture object
             // counts as a change.
             t.sprite->setTexture(plainTexture({255, 0, 0, 255}));
         },
         {true, false, false}},
        {"moving for three frames",
         [](RendererTest& t) {
             // At 1/60 s a frame, 2.5 frames of movement end inside the third. The half frame of
             // margin keeps rounding from moving the end to a neighbouring frame.
             t.sprite->runAction(MoveBy::create(2.5f / 60, {30, 0}));
         },
         {true, true, true, false, false}},
        {"fading for three frames",
         [](RendererTest& t) { t.sprite->runAction(FadeOut::create(2.5f / 60)); },
         {true, true, true, false, false}},
        {"waiting, then moving once",
         [](RendererTest& t) {
             // The delay of 1.5 frames runs out in the second frame, which also places the sprite:
             // the first frame shows no change, the second does, and the rest are still.
             t.sprite->runAction(Sequence::create({Delay::create(1.5f / 60), Place::create({0, 0})}));
         },
         {false, true, false, false}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Lets the new scene be drawn and come to rest, so the frames counted next show the case's
        // change and not the first drawing.
        frames(2);
        c.change(*this);
        EXPECT_EQ(frames(int(c.drawn.size())), c.drawn) << c.what;
        TearDown();
    }
}

TEST_F(RendererTest, AResizeOrAnAskedDrawBringsOneFrameAndEveryFrameDrawsWhenSet)
{
    frames(1);
    // Half the former frame size with the design size kept: the nodes are untouched, but they land
    // elsewhere on the screen.
    runner().getView()->setFrameSize(200, 320);
    EXPECT_EQ(frames(3), (std::vector<bool>{true, false, false})) << "the view resized";
    // The request is good for one frame: the flag reads true until a frame is drawn and false
    // afterwards, although the scene itself never changed.
    renderer.setNeedsDrawing();
    EXPECT_TRUE(renderer.needsDrawing());
    EXPECT_EQ(frames(3), (std::vector<bool>{true, false, false})) << "asked by a host";
    EXPECT_FALSE(renderer.needsDrawing());
    renderer.setDrawingEveryFrame(true);
    EXPECT_EQ(frames(3), std::vector<bool>(3, true));
}

TEST_F(RendererTest, FramesNotRasterisedLeaveTheLastPictureDrawnAsTheOneToCompareWith)
{
    frames(1);
    renderer.setRasterising(false);
    // The move happens while nothing is rasterised, so neither of the next two frames may report a
    // drawing.
    sprite->setPosition(300, 300);
    EXPECT_EQ(frames(2), (std::vector<bool>{false, false}));
    renderer.setRasterising(true);
    // The comparison is with the picture last drawn, which has the sprite at (100, 100). Had the
    // two skipped frames been remembered instead, the sprite would seem unmoved and the first
    // frame here would not be drawn.
    EXPECT_EQ(frames(2), (std::vector<bool>{true, false})) << "the target still shows the old place";
}

} // namespace
