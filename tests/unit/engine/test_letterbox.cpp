// The letterbox: a portrait shape in targets of every shape keeps its aspect,
// centred, and window points (also of a high-DPI window) land in it.
#include <gtest/gtest.h>

#include "eng/letterbox.h"

namespace {

using namespace eng;

TEST(Letterbox, KeepsTheShapeCentredInAnyTarget)
{
    const struct {
        Size target;
        Rect box;
    } cases[] = {
        {{800, 1280}, {0, 0, 800, 1280}},                                 // the shape itself: no bars
        {{1600, 1280}, {400, 0, 800, 1280}},                              // wide: bars left and right
        {{800, 2000}, {0, 360, 800, 1280}},                               // tall: bars above and below
        {{1001, 1280}, {100, 0, 800, 1280}},                              // odd bars: the extra pixel goes right
        {{400, 641}, {0, 0, 400, 640}},      {{1, 1000}, {0, 499, 1, 2}}, // never narrower than a pixel
    };
    for (const auto& c : cases) {
        const Rect box = letterbox(800.0f / 1280, c.target);
        EXPECT_EQ(box, c.box) << c.target.width << "x" << c.target.height << " gave " << box.origin.x << ","
                              << box.origin.y << " " << box.size.width << "x" << box.size.height;
    }
    EXPECT_EQ(letterbox(0.625f, {0, 0}), Rect(0, 0, 0, 0));
}

TEST(Letterbox, WindowPointsLandInTheBoxAlsoOnAHighDpiWindow)
{
    const Rect box = letterbox(0.625f, {1600, 1280});
    EXPECT_EQ(windowToBox({400, 0}, {1600, 1280}, {1600, 1280}, box), Vec2(0, 0));
    EXPECT_EQ(windowToBox({800, 640}, {1600, 1280}, {1600, 1280}, box), Vec2(400, 640));
    EXPECT_EQ(windowToBox({100, 10}, {1600, 1280}, {1600, 1280}, box), Vec2(-300, 10)); // in the bar
    // Twice the pixels of the window's units: the same window point is the same place in the picture.
    const Rect hiDpi = letterbox(0.625f, {3200, 2560});
    EXPECT_EQ(hiDpi, Rect(800, 0, 1600, 2560));
    EXPECT_EQ(windowToBox({800, 640}, {1600, 1280}, {3200, 2560}, hiDpi), Vec2(800, 1280));
    EXPECT_EQ(windowToBox({1200, 1280}, {1600, 1280}, {3200, 2560}, hiDpi), Vec2(1600, 2560));
}

} // namespace
