// Sprites drawn offscreen, read back pixel by pixel: placement with y up,
// rotated and trimmed frames, tint, transforms, tree order, batching, the
// design area stretched over the target, rebuilding after a lost device and
// saving a frame.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/events.h"
#include "eng/image.h"
#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

namespace {

using namespace eng;
using fixtures::kBlack;
using fixtures::kBlue;
using fixtures::kGreen;
using fixtures::kRed;
using fixtures::kWhite;

// Rows from the top: the upper half `top`, the lower half `bottom`.
Texture* twoBandTexture(int w, int h, Color4B top, Color4B bottom)
{
    std::vector<Color4B> pixels(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y * w + x)] = y < h / 2 ? top : bottom;
    return Texture::createWithData(pixels.data(), PixelFormat::RGBA8888, w, h, Size(float(w), float(h)));
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneRunner::instance().reset();
        useView(64, 64, 64, 64);
        out_ = Output::createOffscreen(64, 64);
        ASSERT_TRUE(out_);
        root_ = Scene::create();
        root_->retain();
    }
    void TearDown() override
    {
        root_->release();
        SpriteFrameCache::instance().removeAllSpriteFrames();
        TextureCache::instance().removeAllTextures();
        SceneRunner::instance().reset();
    }

    static void useView(float frameW, float frameH, float designW, float designH)
    {
        View* view = View::create("test");
        view->setFrameSize(frameW, frameH);
        ASSERT_TRUE(view->setDesignResolutionSize(designW, designH, ResolutionPolicy::ExactFit));
        SceneRunner::instance().setView(view);
    }
    // As the runner draws: from the design area through the view's transform.
    void drawFrame()
    {
        Renderer& r = out_->renderer();
        r.beginFrame();
        root_->visit(r, SceneRunner::instance().getView()->designToScreenTransform());
        r.endFrame();
    }
    // Pixel at design point (x, y) of the 64 x 64 target, y up.
    Color4B at(int x, int y) const { return out_->pixelAt(x, 63 - y); }

    Sprite* add(Sprite* sprite, Vec2 position, int z = 0)
    {
        sprite->setPosition(position);
        root_->addChild(sprite, z);
        return sprite;
    }

    std::unique_ptr<Output> out_;
    Scene* root_ = nullptr;
    fixtures::TempDir dir_;
};

bool near(Color4B a, Color4B b)
{
    return fixtures::sameColor(a, b);
}
#define EXPECT_COLOR(actual, expected) EXPECT_PRED2(near, actual, expected)

TEST_F(RenderTest, SpriteSitsCentredOnItsPositionWithTextureRowsFromTheTop)
{
    add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kBlue)), {20, 40});
    drawFrame();
    EXPECT_COLOR(at(17, 43), kRed);  // upper half: texture rows 0..3
    EXPECT_COLOR(at(22, 37), kBlue); // lower half
    EXPECT_COLOR(at(15, 40), kBlack);
    EXPECT_COLOR(at(24, 40), kBlack);
    EXPECT_COLOR(at(20, 44), kBlack);
}

// A sheet with a rotated frame (upright 6 x 4, quadrants red, green / blue,
// white, stored turned clockwise) and a trimmed frame (4 x 4 white inside 12 x 12).
class SheetRenderTest : public RenderTest {
protected:
    static Color4B upright(int u, int v) { return v < 2 ? (u < 3 ? kRed : kGreen) : (u < 3 ? kBlue : kWhite); }

    void SetUp() override
    {
        RenderTest::SetUp();
        // Stored pixel (column c, row r) of the rotated frame is upright (r, 3 - c).
        ASSERT_TRUE(fixtures::writePng(dir_ / "sheet.png", 16, 8, [](int x, int y) {
            if (x >= 2 && x < 6 && y >= 1 && y < 7)
                return upright(y - 1, 3 - (x - 2));
            if (x >= 10 && x < 14 && y < 4)
                return kWhite;
            return fixtures::kClear;
        }));
        fixtures::writeText(dir_ / "sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<spritesheet version="1" image="sheet.png" width="16" height="8">
  <frame name="turned.png" x="2" y="1" width="6" height="4" rotated="1"
         offset-x="0" offset-y="0" original-width="6" original-height="4"/>
  <frame name="trimmed.png" x="10" y="0" width="4" height="4" rotated="0"
         offset-x="2" offset-y="-3" original-width="12" original-height="12"/>
</spritesheet>)");
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(dir_ / "sheet.plist", dir_ / "sheet.png"));
    }
};

TEST_F(SheetRenderTest, RotatedFrameDrawsUpright)
{
    Sprite* s = add(Sprite::createWithSpriteFrameName("turned.png"), {20, 20});
    ASSERT_TRUE(s);
    s->setScale(2); // covers x 14..26, y 16..24
    drawFrame();
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_COLOR(at(16, 22), kRed);
    EXPECT_COLOR(at(24, 22), kGreen);
    EXPECT_COLOR(at(16, 17), kBlue);
    EXPECT_COLOR(at(24, 17), kWhite);
    EXPECT_COLOR(at(13, 20), kBlack);
    EXPECT_COLOR(at(27, 20), kBlack);
}

TEST_F(SheetRenderTest, TrimmedFrameKeepsItsUntrimmedSizeAndOffset)
{
    Sprite* s = add(Sprite::createWithSpriteFrameName("trimmed.png"), {32, 32});
    drawFrame();
    EXPECT_EQ(s->getContentSize(), Size(12, 12));
    // Node origin (26, 26); the 4 x 4 picture at ((12 - 4) / 2 + 2, (12 - 4) / 2 - 3) = (6, 1).
    EXPECT_COLOR(at(32, 27), kWhite);
    EXPECT_COLOR(at(35, 30), kWhite);
    EXPECT_COLOR(at(31, 28), kBlack);
    EXPECT_COLOR(at(36, 28), kBlack);
    EXPECT_COLOR(at(33, 26), kBlack);
    EXPECT_COLOR(at(33, 31), kBlack);
}

TEST_F(SheetRenderTest, ShownFrameCanChange)
{
    Sprite* s = add(Sprite::createWithSpriteFrameName("trimmed.png"), {32, 32});
    s->setSpriteFrame("turned.png");
    EXPECT_EQ(s->getFrameName(), "turned.png");
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    drawFrame();
    EXPECT_COLOR(at(30, 33), kRed); // upright top-left quadrant, x 29..32, y 32..34
    EXPECT_COLOR(at(33, 27), kBlack);
}

TEST_F(RenderTest, ColourAndOpacityTintTheQuad)
{
    Sprite* tinted = add(Sprite::createWithTexture(twoBandTexture(8, 8, kWhite, kWhite)), {10, 10});
    tinted->setColor({0, 255, 0});
    Sprite* faded = add(Sprite::createWithTexture(twoBandTexture(8, 8, kWhite, kWhite)), {40, 40});
    faded->setOpacity(128);
    // A picture without alpha is copied as it is, unless it is faded.
    const std::vector<unsigned char> white(8 * 8 * 3, 255);
    Texture* opaque = Texture::createWithData(white.data(), PixelFormat::RGB888, 8, 8, Size(8, 8));
    add(Sprite::createWithTexture(opaque), {10, 40})->setOpacity(128);
    add(Sprite::createWithTexture(opaque), {40, 10})->setColor({0, 0, 255});
    drawFrame();
    EXPECT_COLOR(at(10, 10), kGreen);
    EXPECT_PRED3(fixtures::sameColor, at(40, 40), (Color4B{128, 128, 128, 255}), 3);
    EXPECT_PRED3(fixtures::sameColor, at(10, 40), (Color4B{128, 128, 128, 255}), 3);
    EXPECT_COLOR(at(40, 10), kBlue);
}

// Opaque pictures are widened to four bytes a pixel on their way to the
// device, in bands of rows: every pixel must come through, the last band short.
TEST_F(RenderTest, OpaquePicturesKeepEveryPixel)
{
    const int w = 64, h = 60;
    auto colour = [](int x, int y) { return Color4B{uint8_t(4 * y), uint8_t(255 - 3 * x), uint8_t(x ^ y), 255}; };
    std::vector<unsigned char> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colour(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    Texture* opaque = Texture::createWithData(rgb.data(), PixelFormat::RGB888, w, h, Size(w, h));
    add(Sprite::createWithTexture(opaque), {32, 32});
    drawFrame();
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += !fixtures::sameColor(out_->pixelAt(x, 2 + y), colour(x, y), 0);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderTest, FullTransformOfNodeAndParents)
{
    Node* parent = Node::create();
    parent->setPosition(10, 0);
    parent->setScale(2);
    root_->addChild(parent);
    Sprite* s = Sprite::createWithTexture(twoBandTexture(4, 4, kRed, kBlue));
    s->setPosition(10, 12); // world centre (30, 24), 8 x 8
    s->setRotation(90);     // clockwise: the red top turns to the right
    parent->addChild(s);
    drawFrame();
    EXPECT_COLOR(at(32, 24), kRed);
    EXPECT_COLOR(at(27, 24), kBlue);
    EXPECT_COLOR(at(30, 29), kBlack);
}

TEST_F(RenderTest, TreeOrderFollowsZ)
{
    Sprite* middle = add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kRed)), {32, 32});
    Sprite* behind = Sprite::createWithTexture(twoBandTexture(16, 16, kGreen, kGreen));
    Sprite* front = Sprite::createWithTexture(twoBandTexture(4, 4, kBlue, kBlue));
    middle->addChild(front, 1);
    middle->addChild(behind, -1);
    behind->setPosition(4, 4);
    front->setPosition(4, 4);
    Sprite* under = add(Sprite::createWithTexture(twoBandTexture(30, 30, kWhite, kWhite)), {32, 32}, -5);
    drawFrame();
    EXPECT_COLOR(at(32, 32), kBlue);  // front child over its parent
    EXPECT_COLOR(at(29, 29), kRed);   // parent over its z -1 child
    EXPECT_COLOR(at(25, 25), kGreen); // that child over a z -5 sibling
    EXPECT_COLOR(at(20, 20), kWhite);
    (void)under;
}

TEST_F(RenderTest, ConsecutiveQuadsOfOneTextureGoInOneCall)
{
    Texture* a = twoBandTexture(2, 2, kRed, kRed);
    Texture* b = twoBandTexture(2, 2, kBlue, kBlue);
    for (int i = 0; i < 10; ++i)
        add(Sprite::createWithTexture(a), {float(3 + 6 * i), 10});
    drawFrame();
    EXPECT_EQ(out_->renderer().drawCalls(), 1u);
    add(Sprite::createWithTexture(b), {3, 30});
    add(Sprite::createWithTexture(a), {9, 30});
    drawFrame();
    EXPECT_EQ(out_->renderer().drawCalls(), 3u);
    EXPECT_COLOR(at(57, 10), kRed);
}

TEST_F(RenderTest, QuadsUnderALaterOpaqueOneOrClearAreLeftOutAndEveryPixelIsAsDrawn)
{
    // An opaque band over the upper half, as the play scenes lay theirs over the field.
    const std::vector<unsigned char> green(64 * 32 * 3, 0);
    std::vector<unsigned char> band = green;
    for (size_t i = 1; i < band.size(); i += 3)
        band[i] = 255;
    add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kRed)), {20, 48});
    add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kRed)), {40, 32});
    Sprite* clear = add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kRed)), {20, 10});
    clear->setOpacity(0);
    add(Sprite::createWithTexture(Texture::createWithData(band.data(), PixelFormat::RGB888, 64, 32, Size(64, 32))),
        {32, 48}, 1);
    drawFrame();
    EXPECT_EQ(out_->renderer().hiddenQuads(), 2u) << "the one under the band and the clear one";
    EXPECT_COLOR(at(20, 48), kGreen);
    EXPECT_COLOR(at(40, 30), kRed) << "the part below the band still shows";
    EXPECT_COLOR(at(40, 34), kGreen);
    EXPECT_COLOR(at(20, 10), kBlack);
    // Turned, the band covers its corners no more: nothing under it is left out.
    root_->getChildren().back()->setRotation(10);
    drawFrame();
    EXPECT_EQ(out_->renderer().hiddenQuads(), 1u);
}

TEST_F(RenderTest, DesignAreaIsStretchedOverTheTarget)
{
    // Design 32 x 32 on a 64 x 128 frame, drawn into a 32 x 64 target.
    useView(64, 128, 32, 32);
    out_ = Output::createOffscreen(32, 64);
    Sprite* s = add(Sprite::createWithTexture(twoBandTexture(4, 4, kRed, kRed)), {0, 0});
    s->setAnchorPoint({0, 0});
    s->setScale(4); // design 0..16 square: the target's lower-left quarter, x 0..16, rows 32..64
    drawFrame();
    EXPECT_COLOR(out_->pixelAt(1, 63), kRed);
    EXPECT_COLOR(out_->pixelAt(14, 34), kRed);
    EXPECT_COLOR(out_->pixelAt(18, 50), kBlack);
    EXPECT_COLOR(out_->pixelAt(5, 30), kBlack);
}

TEST_F(RenderTest, RecreateRebuildsTexturesFromKeptPixelsAndTellsListeners)
{
    add(Sprite::createWithTexture(twoBandTexture(8, 8, kGreen, kGreen)), {32, 32});
    drawFrame();
    int recreated = 0;
    SceneRunner::instance().getEventDispatcher().addListener(
        CustomListener::create(kEventRendererRecreated, [&](CustomEvent*) { ++recreated; }), 1);
    out_->recreate();
    EXPECT_EQ(recreated, 0) << "rebuilding the device alone tells nobody";
    InputHandlers::forRunner().surfaceRecreated();
    EXPECT_EQ(recreated, 1);
    drawFrame();
    EXPECT_COLOR(at(32, 32), kGreen);
}

TEST_F(RenderTest, AFilesPictureIsReadAgainAfterALostDevice)
{
    ASSERT_TRUE(fixtures::writePng(dir_ / "green.png", 8, 8, [](int, int) { return kGreen; }));
    Sprite* s = add(Sprite::create(dir_ / "green.png"), {32, 32});
    drawFrame();
    EXPECT_EQ(s->getTexture()->image(), nullptr) << "the renderer's copy is the only one";
    out_->recreate();
    InputHandlers::forRunner().surfaceRecreated();
    drawFrame();
    EXPECT_COLOR(at(32, 32), kGreen);
}

TEST_F(RenderTest, FramesWithoutRasterisingLeaveTheTargetUntilAFrameIsDrawn)
{
    Sprite* s = add(Sprite::createWithTexture(twoBandTexture(8, 8, kWhite, kWhite)), {32, 32});
    drawFrame();
    Renderer& r = out_->renderer();
    r.setRasterising(false);
    s->setColor({255, 0, 0});
    int custom = 0;
    r.beginFrame();
    root_->visit(r, SceneRunner::instance().getView()->designToScreenTransform());
    r.addCustomCommand({0, [&](Renderer&) { ++custom; }});
    r.endFrame();
    EXPECT_COLOR(at(32, 32), kWhite);
    EXPECT_EQ(custom, 0);
    EXPECT_EQ(r.drawCalls(), 0u);
    // As a shot asks for it: the running scene drawn now, in its current state.
    SceneRunner::instance().setRenderer(&r);
    SceneRunner::instance().runWithScene(root_);
    SceneRunner::instance().mainLoop(0);
    EXPECT_COLOR(at(32, 32), kWhite);
    r.setRasterising(true);
    SceneRunner::instance().draw();
    EXPECT_COLOR(at(32, 32), kRed);
}

TEST_F(RenderTest, UpdatedPixelsShowOnTheNextFrame)
{
    Texture* t = twoBandTexture(8, 8, kGreen, kGreen);
    add(Sprite::createWithTexture(t), {32, 32});
    drawFrame();
    const std::vector<Color4B> red(64, kRed);
    ASSERT_TRUE(t->updateWithData(red.data(), PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    drawFrame();
    EXPECT_COLOR(at(32, 32), kRed);
}

TEST_F(RenderTest, SavedFrameIsThePictureOnTheTarget)
{
    add(Sprite::createWithTexture(twoBandTexture(8, 8, kRed, kBlue)), {20, 40});
    drawFrame();
    ASSERT_TRUE(out_->saveFrame(dir_ / "shot.png"));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(dir_ / "shot.png"));
    ASSERT_EQ(shot.width(), 64);
    ASSERT_EQ(shot.height(), 64);
    const int bpp = bytesPerPixel(shot.format());
    const unsigned char* p = shot.data() + (size_t(63 - 43) * 64 + 17) * size_t(bpp);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[2], 0);
    EXPECT_FALSE(out_->saveFrame(dir_ / "no/such/dir/shot.png"));
}

} // namespace
