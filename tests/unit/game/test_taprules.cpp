// The tap game's rules stepped at 1/60 s with no scene: a new field, the
// mapping of points to tiles, the race's slides and clock, the arcade's
// scroll, speed schedule and scroll-out, and touches that address no tile.
#include <gtest/gtest.h>

#include "taprules.h"

#include <cmath>
#include <vector>

namespace {

// Six of these make a tenth of a second and sixty make a second, which is where the frame counts
// below come from.
constexpr float kFrame = 1.0f / 60;

// A repeatable random source.
CTapRules::Random Seeded(unsigned seed)
{
    // The state lives in the closure, so one seed gives the same field every time; the tests below
    // use this to start several blocks from the same position. The unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which repeat soonest, leaving a value that is
    // not negative.
    return [state = seed]() mutable {
        state = state * 1103515245u + 12345u;
        return static_cast<long>(state >> 8);
    };
}

// The centre of a tile in the field's own coordinates.
eng::Vec2 Centre(int row, int col)
{
    // Tiles are 190 on a side, so row 1, column 2 gives (475, 285).
    return {190.0f * col + 95, 190.0f * row + 95};
}

// The field point under the centre of the frog in `row`, seen where the
// field stands now (it moves down as it slides or scrolls).
eng::Vec2 FrogAt(const CTapRules& rules, int row)
{
    // FrogColumn gives -1 for a row without a frog, which would put x at -95, off the grid, where
    // a tap is ignored.
    return Centre(row, rules.FrogColumn(row));
}

TEST(CTapRules, NewFieldHasAnEmptyBottomRowAndOneFrogOfKindOneToEightPerRow)
{
    for (unsigned seed = 0; seed < 50; ++seed) {
        CRaceRules rules(Seeded(seed));
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(rules.Frog(0, col), 0);
        for (int row = 1; row < 6; ++row) {
            int frogs = 0;
            for (int col = 0; col < 4; ++col) {
                const int kind = rules.Frog(row, col);
                EXPECT_GE(kind, 0);
                EXPECT_LE(kind, 8);
                // Counts tiles that are not empty, whatever their kind.
                frogs += kind != 0;
            }
            EXPECT_EQ(frogs, 1) << "seed " << seed << " row " << row;
        }
    }
}

TEST(CTapRules, PointsMapToTilesAndOffTheGridToNone)
{
    // The grid is 4 by 6 tiles, 760 by 1140, with its far edges excluded: 759.9 is still column 3,
    // while 760 is no tile. The -0.5 rows guard against truncation, which would turn a point just
    // outside into tile 0.
    const struct {
        eng::Vec2 p;
        TapCell cell;
    } cases[] = {
        {{0, 0}, {0, 0}},        {{189.9f, 190}, {1, 0}}, {{759.9f, 1139.9f}, {5, 3}}, {{760, 100}, {-1, -1}},
        {{100, 1140}, {-1, -1}}, {{100, 1400}, {-1, -1}}, {{-0.5f, 10}, {-1, -1}},     {{10, -0.5f}, {-1, -1}},
    };
    for (const auto& c : cases) {
        const TapCell cell = CTapRules::CellAt(c.p);
        EXPECT_TRUE(cell == c.cell) << c.p.x << "," << c.p.y << " gives " << cell.Row << "," << cell.Col;
    }
}

TEST(CTapRules, TouchesOffTheGridAreIgnoredAndStartNothing)
{
    CRaceRules rules(Seeded(1));
    for (eng::Vec2 p : {eng::Vec2{760, 285}, eng::Vec2{100, 1200}, eng::Vec2{100, 1330}}) {
        EXPECT_EQ(rules.Judge(p), Verdict::Ignored);
        rules.Step(kFrame);
    }
    EXPECT_FALSE(rules.ClockRunning());
    EXPECT_FALSE(rules.IsOver());
    EXPECT_EQ(rules.Score(), 0);
}

TEST(CRaceRules, RightTapSlidesTheFieldOneRowInATenth)
{
    CRaceRules rules(Seeded(2));
    const int kind = rules.Frog(2, rules.FrogColumn(2));
    EXPECT_EQ(rules.Judge(FrogAt(rules, 1)), Verdict::Right);
    EXPECT_EQ(rules.Judged().Row, 1);
    EXPECT_EQ(rules.Score(), 1);
    EXPECT_TRUE(rules.ClockRunning());
    int shifted = 0;
    for (int frame = 1; frame <= 6; ++frame) {
        shifted += rules.Step(kFrame).Shifted;
        if (frame < 6) {
            EXPECT_EQ(shifted, 0) << frame;
            EXPECT_NEAR(rules.Offset(), 190.0f * frame / 6, 0.01f) << frame;
        }
    }
    EXPECT_EQ(shifted, 1) << "after 0.1 s";
    EXPECT_EQ(rules.Offset(), 0) << "at rest again";
    EXPECT_EQ(rules.Frog(1, rules.FrogColumn(1)), kind) << "the next frog is in row 1 again";
    EXPECT_NE(rules.FrogColumn(0), -1) << "the tapped frog is in row 0";
}

// The grid shifts only when a slide ends. A frog scores once: while a slide
// runs the frog to tap is the next one, and the one just tapped loses.
TEST(CRaceRules, DuringASlideTheNextFrogScoresAndTheTappedOneLoses)
{
    {
        CRaceRules rules(Seeded(3));
        rules.Judge(FrogAt(rules, 1));
        rules.Step(kFrame * 2);
        ASSERT_GT(rules.Offset(), 0);
        // The next frog, on its way down to row 1, is still in row 2 of the grid.
        EXPECT_EQ(rules.Judge(FrogAt(rules, 2)), Verdict::Right);
        EXPECT_EQ(rules.Judged().Row, 2);
        EXPECT_EQ(rules.Score(), 2);
        EXPECT_EQ(rules.Pending(), 2);
        int shifted = 0;
        for (int frame = 0; frame < 30; ++frame)
            shifted += rules.Step(kFrame).Shifted;
        EXPECT_EQ(shifted, 2) << "two slides, one after the other";
        EXPECT_EQ(rules.Offset(), 0);
    }
    {
        CRaceRules rules(Seeded(3));
        const int tapped = rules.FrogColumn(1);
        rules.Judge(FrogAt(rules, 1));
        rules.Step(kFrame * 2);
        EXPECT_EQ(rules.Judge(FrogAt(rules, 1)), Verdict::Wrong) << "the frog just tapped does not score again";
        EXPECT_TRUE(rules.Judged() == (TapCell{1, tapped}));
        EXPECT_EQ(rules.Score(), 1);
        EXPECT_TRUE(rules.IsOver());
        EXPECT_FALSE(rules.ClockRunning());
    }
    {
        CRaceRules rules(Seeded(3));
        rules.Judge(FrogAt(rules, 1));
        rules.Step(kFrame * 6);
        EXPECT_EQ(rules.Judge(FrogAt(rules, 0)), Verdict::Wrong) << "at rest, too";
    }
}

TEST(CRaceRules, ClockRunsThirtySecondsFromTheFirstTapInTenths)
{
    CRaceRules rules(Seeded(4));
    for (int i = 0; i < 600; ++i)
        rules.Step(kFrame);
    EXPECT_FALSE(rules.ClockRunning()) << "no tap, no clock";
    EXPECT_EQ(rules.LeftTime(), 30);

    std::vector<float> seen; // the time left each tick sees, before it is reduced
    rules.Judge(FrogAt(rules, 1));
    int frames = 0;
    for (StepEvents events; !events.Ended && frames < 3000; ++frames) {
        events = rules.Step(kFrame);
        if (events.Ticked)
            seen.push_back(rules.LeftAtTick());
    }
    EXPECT_NEAR(frames * kFrame, 30.0f, 1.5f * kFrame) << "ends 30 s after the first tap";
    EXPECT_EQ(rules.LeftTime(), 0);
    EXPECT_TRUE(rules.IsOver());
    ASSERT_GE(seen.size(), 299u);
    EXPECT_EQ(seen[0], 30) << "the first tick sees the full time";
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i - 1] - seen[i], 0.1f, 0.001f) << "tick " << i;
    EXPECT_GT(seen.back(), 0) << "the tick that ends the game sees the time before it";
    EXPECT_EQ(rules.Judge(FrogAt(rules, 1)), Verdict::Ignored) << "over is over";
}

// A wrong first tap in the first half second may be a second tap on the
// button of the dialog that just closed: it is ignored, and the clock waits.
template <class Rules>
void ExpectAWrongFirstTapToCountFromHalfASecond(long seed)
{
    Rules rules(Seeded(seed));
    const int empty = (rules.FrogColumn(1) + 1) % 4;
    for (int i = 0; i < 29; ++i)
        rules.Step(kFrame);
    EXPECT_EQ(rules.Judge(Centre(1, empty)), Verdict::Ignored) << "29 frames in";
    EXPECT_FALSE(rules.IsOver());
    rules.Step(kFrame);
    EXPECT_EQ(rules.Judge(Centre(1, empty)), Verdict::Wrong) << "30 frames in";
    EXPECT_TRUE(rules.IsOver());
}

TEST(CTapRules, AWrongFirstTapLosesOnlyFromHalfASecondIn)
{
    ExpectAWrongFirstTapToCountFromHalfASecond<CRaceRules>(5);
    ExpectAWrongFirstTapToCountFromHalfASecond<CArcadeRules>(5);
}

TEST(CRaceRules, WrongFirstTapEndsAtOnceWithTheFullTime)
{
    CRaceRules rules(Seeded(5));
    const int empty = (rules.FrogColumn(1) + 1) % 4;
    for (int i = 0; i < 30; ++i)
        rules.Step(kFrame);
    EXPECT_EQ(rules.Judge(Centre(1, empty)), Verdict::Wrong);
    for (int i = 0; i < 60; ++i)
        rules.Step(kFrame);
    EXPECT_EQ(rules.LeftTime(), 30);
    EXPECT_TRUE(rules.IsOver());
}

TEST(CRaceRules, TapsBeyondTheTopRowAreIgnored)
{
    CRaceRules rules(Seeded(6));
    for (int row = 1; row < 6; ++row)
        ASSERT_EQ(rules.Judge(FrogAt(rules, row)), Verdict::Right) << row;
    EXPECT_EQ(rules.NextRow(), 6);
    EXPECT_EQ(rules.Judge(Centre(5, 0)), Verdict::Ignored);
    EXPECT_FALSE(rules.IsOver());
    EXPECT_EQ(rules.Score(), 5);
}

TEST(CArcadeRules, StillUntilTheFirstRightTap)
{
    CArcadeRules rules(Seeded(7));
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(rules.Step(kFrame).Shifted, 0);
    EXPECT_EQ(rules.Offset(), 0);
    EXPECT_FALSE(rules.IsOver());
}

TEST(CArcadeRules, TapsAheadRaiseTheNextRowAndScrollingLowersIt)
{
    CArcadeRules rules(Seeded(8));
    for (int row = 1; row <= 3; ++row)
        ASSERT_EQ(rules.Judge(FrogAt(rules, row)), Verdict::Right);
    EXPECT_EQ(rules.NextRow(), 4);
    int shifted = 0;
    for (int i = 0; i < 180; ++i)
        shifted += rules.Step(kFrame).Shifted;
    EXPECT_EQ(shifted, 3);
    EXPECT_EQ(rules.NextRow(), 1);
    EXPECT_FALSE(rules.IsOver());
}

TEST(CArcadeRules, UntappedFrogScrollingOutEndsTheGameOneRowDown)
{
    CArcadeRules rules(Seeded(9));
    rules.Judge(FrogAt(rules, 1));
    int frames = 0;
    StepEvents step;
    while (!(step = rules.Step(kFrame)).Ended && frames < 1000)
        ++frames;
    ++frames;
    // Rows 1 and 2 scroll by, then the frog left in row 0 has gone.
    EXPECT_EQ(frames, 180);
    EXPECT_EQ(step.Shifted, 0) << "the missed frog stays on the grid";
    EXPECT_EQ(rules.Offset(), 190);
    EXPECT_TRUE(rules.IsOver());
    EXPECT_EQ(rules.Score(), 1);
}

TEST(CArcadeRules, TenPercentFasterEachTimeFiveSecondsHaveScrolled)
{
    CArcadeRules rules(Seeded(10));
    std::vector<int> rowFrames; // frames each row took
    int frames = 0;
    while (rowFrames.size() < 20 && !rules.IsOver()) {
        // A player who taps every frog as soon as it is two rows up.
        if (rules.NextRow() <= 2) {
            ASSERT_EQ(rules.Judge(FrogAt(rules, rules.NextRow())), Verdict::Right);
        }
        ++frames;
        if (rules.Step(kFrame).Shifted) {
            rowFrames.push_back(frames);
            frames = 0;
        }
    }
    ASSERT_EQ(rowFrames.size(), 20u);
    // 5 rows of 1.0 s; 6 of 0.9 (5.4 s, 0.4 carried); 6 of 0.81 (0.4 + 4.86 s); then 0.729.
    const float expected[] = {1.0f, 1.0f,  1.0f,  1.0f,  1.0f,  0.9f,  0.9f,  0.9f,   0.9f,   0.9f,
                              0.9f, 0.81f, 0.81f, 0.81f, 0.81f, 0.81f, 0.81f, 0.729f, 0.729f, 0.729f};
    for (size_t i = 0; i < rowFrames.size(); ++i)
        EXPECT_NEAR(rowFrames[i] * kFrame, expected[i], 1.01f * kFrame) << "row " << i;
    EXPECT_NEAR(rules.Duration(), 0.729f, 1e-4f);
}

TEST(CArcadeRules, TapsAheadOfTheGridAreIgnored)
{
    CArcadeRules rules(Seeded(11));
    for (int row = 1; row < 6; ++row)
        ASSERT_EQ(rules.Judge(FrogAt(rules, row)), Verdict::Right) << row;
    EXPECT_EQ(rules.NextRow(), 6);
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(rules.Judge(Centre(5, col)), Verdict::Ignored) << col;
    EXPECT_FALSE(rules.IsOver());
    int shifted = 0;
    for (int i = 0; i < 61; ++i)
        shifted += rules.Step(kFrame).Shifted;
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(rules.Judge(FrogAt(rules, 5)), Verdict::Right) << "the new top row can be tapped";
}

} // namespace
