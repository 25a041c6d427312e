// Touch geometry: the design screen's bounds, angles, edge and range points,
// and the record of one finger.
#include <gtest/gtest.h>

#include "touchhelper.h"

#include "eng/events.h"

#include <cmath>

namespace {

// Fills in only the location and leaves the touch's other fields at their defaults. The tests pass
// the result by address, so they keep it in a named local first.
eng::Touch At(float x, float y)
{
    eng::Touch t;
    t.location = {x, y};
    return t;
}

TEST(TouchHelper, ScreenExcludesTheRightAndTopEdges)
{
    // The screen is 800 by 1280 and half open: 0 is in and 800 is out across, 1279.5 is in and
    // 1280 is out upwards.
    const struct {
        float x, y;
        bool in;
    } cases[] = {{0, 0, true},       {799.5f, 1279.5f, true}, {800, 100, false},
                 {100, 1280, false}, {-1, 5, false},          {5, -0.5f, false}};
    for (const auto& c : cases) {
        const eng::Touch t = At(c.x, c.y);
        EXPECT_EQ(TouchHelper::TouchIsInMap(&t), c.in) << c.x << ", " << c.y;
    }
}

TEST(TouchHelper, AngleGrowsClockwiseFromTheRight)
{
    // With y growing upwards, a point up and to the right, (10, 10), gives -45. Up and to the left
    // gives 225 and not -135, so the results here run from -90 to 225. Two equal points have no
    // direction and give 0.
    const struct {
        eng::Vec2 a, b;
        float degrees;
    } cases[] = {
        {{0, 0}, {10, 10}, -45}, {{0, 0}, {-10, 10}, 225}, {{0, 0}, {0, 10}, -90},  {{0, 0}, {0, -10}, 90},
        {{0, 0}, {-10, 0}, 180}, {{5, 5}, {5, 5}, 0},      {{0, 0}, {10, -10}, 45},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TouchHelper::GetAngle(c.a, c.b), c.degrees, 1e-4) << c.b.x << ", " << c.b.y;
}

TEST(TouchHelper, EdgePointMeetsTheBorderCounterClockwise)
{
    // At 80 degrees from (400, 640) the right edge would be met at y = 640 + 400 * 5.67, about
    // 2908, far above 1280. The ray leaves through the top instead, at x = 400 + 640 / 5.67, about
    // 512.9.
    const double tan80 = std::tan(80 * M_PI / 180);
    // Here 90 points up, the opposite sense to GetAngle, which gives -90 for up, so its result
    // cannot be passed on unchanged. At 45 degrees the right edge is met at 640 + 400 = 1040. Both
    // 270 and -90 reach the bottom.
    const struct {
        int angle;
        float x, y;
    } cases[] = {
        {45, 800, 1040},
        {80, static_cast<float>(400 + 640 / tan80), 1280}, // the right side lies above the top
        {180, 0, 640},
        {0, 800, 640},
        {90, 400, 1280},
        {270, 400, 0},
        {-90, 400, 0},
        {135, 0, 1040},
        {225, 0, 240},
        {300, static_cast<float>(400 + 640 / std::tan(60 * M_PI / 180)), 0}, // right side below the bottom
    };
    for (const auto& c : cases) {
        const eng::Vec2 p = TouchHelper::GetAngleEdgePoint({400, 640}, c.angle);
        EXPECT_NEAR(p.x, c.x, 0.01) << c.angle;
        EXPECT_NEAR(p.y, c.y, 0.01) << c.angle;
    }
}

TEST(TouchHelper, RangePointAndDistance)
{
    // The same sense as the edge points: 90 degrees adds the range of 50 to y, and a negative
    // angle is accepted below.
    const eng::Vec2 p = TouchHelper::GetAngleRangePoint({100, 100}, 90, 50);
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 150, 1e-4);
    const eng::Vec2 q = TouchHelper::GetAngleRangePoint({0, 0}, -180, 10);
    EXPECT_NEAR(q.x, -10, 1e-4);
    EXPECT_FLOAT_EQ(TouchHelper::Distance({1, 1}, {4, 5}), 5);
}

TEST(TouchRecord, TracksDistanceAndItsMaximum)
{
    TouchRecord r;
    // Measured from the beginning at (100, 100), far is 30 and 40 away, so 50, and near is 10
    // away. The last point therefore gives the distance, while far keeps the maximum.
    const eng::Touch beg = At(100, 100), far = At(130, 140), near = At(100, 110), off = At(900, 100);
    ASSERT_TRUE(r.Beg(7, &beg));
    EXPECT_EQ(r.GetTouchId(), 7);
    EXPECT_TRUE(r.Record(&far));
    EXPECT_TRUE(r.Record(&near));
    EXPECT_FLOAT_EQ(r.Distance(), 10);
    EXPECT_FLOAT_EQ(r.MaxDistance(), 50);
    EXPECT_TRUE(r.Record(&off)) << "still following";
    EXPECT_EQ(r.GetCurPoint(), eng::Vec2(100, 110)) << "a point off the screen is not recorded";
    EXPECT_EQ(r.GetPrevPoint(), eng::Vec2(130, 140));
    // The first End closes the record, after which a second End and a further Record are both
    // refused.
    EXPECT_TRUE(r.End(&near));
    EXPECT_FALSE(r.End(&near));
    EXPECT_FALSE(r.Record(&far));
}

TEST(TouchRecord, BeginningOffTheScreenKeepsTheOldRecord)
{
    TouchRecord r;
    // From (10, 20) to (13, 24) is 3 and 4, so the old record's maximum is 5.
    const eng::Touch beg = At(10, 20), moved = At(13, 24), off = At(100, 1300);
    r.Beg(1, &beg);
    r.Record(&moved);
    // The refused beginning still stops the recording under way, but the finger, the starting
    // point and the maximum of touch 1 stay readable.
    EXPECT_FALSE(r.Beg(2, &off));
    EXPECT_FALSE(r.IsInRecord());
    EXPECT_EQ(r.GetTouchId(), 1);
    EXPECT_EQ(r.GetBegPoint(), eng::Vec2(10, 20));
    EXPECT_FLOAT_EQ(r.MaxDistance(), 5);
}

} // namespace
