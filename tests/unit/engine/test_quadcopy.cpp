// Texel-exact drawing: sprites of a noise picture drawn offscreen and compared,
// pixel by pixel, with the nearest texel of the picture at each pixel's centre.
#include <gtest/gtest.h>

#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <cmath>
#include <random>

namespace {

using namespace eng;

struct Case {
    const char* name;
    int target; // square target and design area, pixels
    int w, h;   // picture, texels
    float scaleX, scaleY, rotation;
    Vec2 position;
    bool alpha; // an RGBA picture (blended) or an RGB one (copied)
    int slack;  // texels a pixel may be off the reference
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Edges land on whole pixels (an odd size sits on a half pixel): a sprite
// between pixels cannot be copied texel-exact, only within half a pixel.

const Case kCases[] = {
    {"OneToOne", 64, 20, 12, 1, 1, 0, {30, 30}, true, 0},
    {"Doubled", 64, 9, 7, 2, 2, 0, {31, 30}, true, 0},
    {"OneAndAHalf", 64, 20, 14, 1.5f, 1.5f, 0, {32, 32.5f}, false, 0},
    {"ShrunkTo07", 64, 30, 20, 0.7f, 0.7f, 0, {32.5f, 32}, true, 0},
    {"MirroredAcross", 64, 16, 10, -1, 1, 0, {30, 30}, true, 0},
    {"MirroredDown", 64, 16, 10, 1.5f, -2, 0, {30, 30}, false, 0},
    {"QuarterTurn", 64, 16, 10, 1, 1, 90, {30, 30}, true, 0},
    {"HalfTurn", 64, 16, 10, 2, 2, 180, {30, 30}, false, 0},
    {"HundredTexelsShowAll", 128, 100, 100, 1, 1, 0, {64, 64}, true, 0},
    {"FullScreenBackgroundNoSeam", 600, 300, 300, 2, 2, 0, {300, 300}, false, 0},
    {"PastTheEdgesStillOnTexel", 64, 20, 20, 1.5f, 1.5f, 0, {4, 60}, true, 0},
    {"TurnedThirtyDegrees", 64, 24, 16, 1, 1, 30, {32, 32}, true, 1},
};

class TexelExactTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override
    {
        TextureCache::instance().removeAllTextures();
        SceneRunner::instance().reset();
    }
};

std::vector<Color4B> noise(int w, int h, bool alpha)
{
    std::mt19937 rng(7);
    std::vector<Color4B> pixels(size_t(w) * size_t(h));
    for (Color4B& p : pixels)
        p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    if (alpha)
        return pixels;
    std::vector<Color4B> rgb; // packed three bytes a pixel, in Color4B storage
    rgb.resize((pixels.size() * 3 + 3) / 4);
    auto* out = reinterpret_cast<uint8_t*>(rgb.data());
    for (const Color4B& p : pixels)
        *out++ = p.r, *out++ = p.g, *out++ = p.b;
    return rgb;
}

bool sameRgb(Color4B a, Color4B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// True when pixel `shown` is a texel the picture has within `slack` texels of
// the point `local` (node space, y up), or the black around it near its edge.
// A centre exactly between two texels may show either.
bool nearestTexel(Color4B shown, Vec2 local, const Case& c, const std::vector<Color4B>& picture)
{
    const float tie = 1e-3f;
    const int u0 = int(std::floor(local.x - tie)) - c.slack, u1 = int(std::floor(local.x + tie)) + c.slack;
    const int v0 = int(std::floor(local.y - tie)) - c.slack, v1 = int(std::floor(local.y + tie)) + c.slack;
    for (int v = v0; v <= v1; ++v)
        for (int u = u0; u <= u1; ++u) {
            const bool inside = u >= 0 && u < c.w && v >= 0 && v < c.h;
            const Color4B texel = inside ? picture[size_t((c.h - 1 - v) * c.w + u)] : Color4B{0, 0, 0, 255};
            if (sameRgb(shown, texel))
                return true;
        }
    return false;
}

TEST_P(TexelExactTest, EveryPixelShowsItsNearestTexel)
{
    const Case& c = GetParam();
    SceneRunner::instance().reset();
    View* view = View::create("texels");
    view->setFrameSize(float(c.target), float(c.target));
    view->setDesignResolutionSize(float(c.target), float(c.target), ResolutionPolicy::ExactFit);
    SceneRunner::instance().setView(view);
    auto out = Output::createOffscreen(c.target, c.target);
    ASSERT_TRUE(out);
    std::vector<Color4B> pixels = noise(c.w, c.h, true);
    const std::vector<Color4B> upload = noise(c.w, c.h, c.alpha);
    Sprite* sprite = Sprite::createWithTexture(Texture::createWithData(
        upload.data(), c.alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888, c.w, c.h, Size(float(c.w), float(c.h))));
    sprite->setPosition(c.position);
    sprite->setScaleX(c.scaleX);
    sprite->setScaleY(c.scaleY);
    sprite->setRotation(c.rotation);
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    Renderer& r = out->renderer();
    r.beginFrame();
    scene->visit(r, view->designToScreenTransform());
    r.endFrame();

    const std::vector<Color4B> shown = out->readPixels();
    ASSERT_EQ(shown.size(), size_t(c.target) * size_t(c.target));
    int wrong = 0;
    for (int y = 0; y < c.target; ++y)
        for (int x = 0; x < c.target; ++x) {
            const Vec2 centre{float(x) + 0.5f, float(c.target - y) - 0.5f}; // design units, y up
            if (!nearestTexel(shown[size_t(y * c.target + x)], sprite->convertToNodeSpace(centre), c, pixels) &&
                wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not its nearest texel";
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sprites, TexelExactTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
