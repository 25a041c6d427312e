// The sorting game's rules stepped at 1/60 s with no scene: the race queue,
// its clock and its single loss; the arcade column's catches, its scroll from
// the first catch, shifts, misses and speed schedule.
#include <gtest/gtest.h>

#include "play2rules.h"

#include <vector>

namespace {

// Steps the race and arcade rules in fixed frames of 1/60 s, so that queues, clocks and scrolling
// can be checked as plain numbers. A test builds a starting column, lets a counter supply the
// frogs that enter later, and mixes presses with steps. The steps go through a helper that turns
// "until this happens" into a number of frames. Presses take effect at once, while time passes
// only in steps, so the order of the two decides the outcome.
constexpr float kFrame = 1.0f / 60;
constexpr FrogKind::TYPE C = FrogKind::COLOR;
constexpr FrogKind::TYPE G = FrogKind::GRAY;

/// Hands out colour frogs numbered 1, 2, 3, ... (variants past 9 tell them apart).
struct Counter {
    // The number last handed out, and so also the count of frogs drawn.
    int next = 0;
    FrogKind::Face operator()() { return {C, ++next}; }
};

/// Steps `rules` frame by frame until `done` says so; the frames it took,
/// or -1 past `limit` frames.
template <class Rules, class Done>
int FramesUntil(Rules& rules, int limit, Done done)
{
    // Counting starts at 1 and `done` is asked after each step. It gets what Step returned, but
    // may ignore that and look at the rules instead.
    for (int frame = 1; frame <= limit; ++frame)
        if (done(rules.Step(kFrame)))
            return frame;
    return -1;
}

// 3600 frames, a limit beyond any event waited for here.
constexpr int kMinute = 60 * 60;

// The condition is false throughout, so the limit alone ends the stepping.
template <class Rules>
void StepFrames(Rules& rules, int frames)
{
    FramesUntil(rules, frames, [](auto) { return false; });
}

TEST(Play2RaceRules, ARightPressScoresMovesTheQueueDownAndANewFrogEntersOnTop)
{
    Counter draw;
    Play2RaceRules race({{{G, 1}, {C, 2}, {G, 3}, {C, 4}, {G, 5}}}, std::ref(draw));
    EXPECT_TRUE(race.First());
    EXPECT_EQ(race.Judge(G), Verdict::Right);
    EXPECT_FALSE(race.First());
    const Play2RaceRules::Column expected{{{C, 2}, {G, 3}, {C, 4}, {G, 5}, {C, 1}}};
    EXPECT_EQ(race.Frogs(), expected);
    EXPECT_EQ(race.Judge(C), Verdict::Right);
    EXPECT_EQ(race.Frogs()[0], (FrogKind::Face{G, 3}));
    EXPECT_EQ(race.Frogs()[4], (FrogKind::Face{C, 2}));
    EXPECT_EQ(race.Score(), 2);
}

TEST(Play2RaceRules, TheClockRunsOutOnceThirtySecondsFromTheStartWithoutAPress)
{
    Counter draw;
    Play2RaceRules race({{{G, 1}, {C, 2}, {G, 3}, {C, 4}, {G, 5}}}, std::ref(draw));
    EXPECT_EQ(race.TicksLeft(), 150);
    EXPECT_EQ(FramesUntil(race, kMinute, [&](auto) { return race.TicksLeft() < 150; }), 12) << "a tick every 0.2 s";
    const int frames = FramesUntil(race, kMinute, [](StepEvents e) { return e.Ended; });
    EXPECT_NEAR(12 + frames, 30 * 60, 1) << "the race lasts 30 s";
    EXPECT_EQ(race.TicksLeft(), 0);
    EXPECT_TRUE(race.IsOver());
    EXPECT_FALSE(race.Lost());
    EXPECT_EQ(race.Judge(G), Verdict::Ignored) << "the right basket after the end";
    EXPECT_EQ(FramesUntil(race, 600, [](StepEvents e) { return e.Ended; }), -1) << "it ends once";
    EXPECT_EQ(race.Score(), 0);
}

TEST(Play2RaceRules, AWrongPressLosesOnceStopsTheClockAndEveryLaterPressIsIgnored)
{
    Counter draw;
    Play2RaceRules race({{{C, 1}, {G, 2}, {C, 3}, {G, 4}, {C, 5}}}, std::ref(draw));
    race.Judge(C);
    FramesUntil(race, kMinute, [&](auto) { return race.TicksLeft() == 100; });
    EXPECT_EQ(race.Judge(C), Verdict::Wrong);
    EXPECT_TRUE(race.Lost());
    const Play2RaceRules::Column lost = race.Frogs();
    for (FrogKind::TYPE press : {G, C, G}) // the right basket too: nothing scores after the loss
        EXPECT_EQ(race.Judge(press), Verdict::Ignored);
    EXPECT_EQ(race.Frogs(), lost);
    EXPECT_EQ(FramesUntil(race, kMinute, [](StepEvents e) { return e.Ended; }), -1) << "time cannot end it again";
    EXPECT_EQ(race.TicksLeft(), 100);
    EXPECT_EQ(race.Score(), 1);
    EXPECT_EQ(draw.next, 1) << "only the right press let a frog in";
}

// Builds a column from the bottom up with numbers from 100, well above the counter's, so old and
// new frogs can be told apart. Give six types at most.
Play2ArcadeRules::Column Column(std::initializer_list<FrogKind::TYPE> types)
{
    Play2ArcadeRules::Column column{};
    int i = 0;
    for (FrogKind::TYPE t : types) {
        column[i] = {t, 100 + i};
        ++i;
    }
    return column;
}

TEST(Play2ArcadeRules, CatchesHideTheLowestVisibleFrogWhereverItStands)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    const FrogKind::TYPE presses[] = {C, G, G, C, G, C};
    for (int i = 0; i < 6; ++i) { // far above the line too, without a single step
        EXPECT_EQ(arcade.Lowest(), i);
        EXPECT_EQ(arcade.Judge(presses[i]), Verdict::Right) << "frog " << i;
        EXPECT_FALSE(arcade.Visible(i));
        EXPECT_TRUE(i == 5 || arcade.Visible(i + 1));
    }
    EXPECT_EQ(arcade.Lowest(), -1);
    EXPECT_EQ(arcade.Judge(C), Verdict::Ignored) << "none visible";
    EXPECT_EQ(arcade.Judge(G), Verdict::Ignored);
    EXPECT_TRUE(arcade.Playing()) << "an empty column does not lose";
    EXPECT_EQ(arcade.Score(), 6);
}

TEST(Play2ArcadeRules, AWrongPressStopsTheColumnWhereItIsAndNamesTheFrog)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    arcade.Judge(C);
    StepFrames(arcade, 30);
    const float offset = arcade.Offset();
    EXPECT_EQ(arcade.Lowest(), 1);
    EXPECT_EQ(arcade.Judge(C), Verdict::Wrong);
    EXPECT_EQ(arcade.Lowest(), 1) << "the frog judged";
    EXPECT_FALSE(arcade.Playing());
    EXPECT_TRUE(arcade.Visible(1)) << "the losing frog stays to flash";
    EXPECT_EQ(arcade.Judge(G), Verdict::Ignored) << "the right press after the loss";
    StepFrames(arcade, 120);
    EXPECT_EQ(arcade.Offset(), offset) << "the column stands still";
    EXPECT_EQ(arcade.Lowest(), 1);
    EXPECT_EQ(arcade.Score(), 1);
}

TEST(Play2ArcadeRules, StillUntilTheFirstCatchThenARowASecondShiftingBackToRest)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    EXPECT_EQ(FramesUntil(arcade, 180, [&](auto) { return arcade.Offset() != 0; }), -1) << "no press, no scroll";
    arcade.Judge(C);
    EXPECT_FALSE(arcade.First());
    StepFrames(arcade, 30);
    EXPECT_NEAR(arcade.Offset(), 95, 0.01f) << "half a row in half a second";
    arcade.Judge(G);
    arcade.Judge(G);
    EXPECT_EQ(FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; }), 30);
    EXPECT_EQ(arcade.Offset(), 0) << "back at rest, the pictures a row lower";
    Play2ArcadeRules::Column shifted = Column({G, G, C, G, C, C});
    for (int i = 0; i < 5; ++i)
        shifted[i].Id = 101 + i;
    shifted[5] = {C, 1};
    EXPECT_EQ(arcade.Frogs(), shifted) << "a new frog on top";
    EXPECT_EQ(arcade.Lowest(), 2) << "the hidden prefix shrinks by one";
}

TEST(Play2ArcadeRules, ARowEndingWithTheLowestFrogUncaughtIsAMissARowDown)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    arcade.Judge(C);
    EXPECT_EQ(FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; }), 60); // frog 1 moved down to 0, uncaught
    const float duration = arcade.Duration();
    const float elapsed = arcade.Elapsed();
    EXPECT_EQ(FramesUntil(arcade, kMinute, [](auto r) { return r.Ended; }), 60);
    EXPECT_FLOAT_EQ(arcade.Offset(), 190) << "the column stops a row down";
    EXPECT_FALSE(arcade.Playing());
    EXPECT_EQ(arcade.Judge(G), Verdict::Ignored);
    EXPECT_EQ(arcade.Elapsed(), elapsed) << "a miss starts no row";
    EXPECT_EQ(arcade.Duration(), duration);
    EXPECT_EQ(arcade.Lowest(), 0) << "the missed frog is there to flash";
    EXPECT_EQ(FramesUntil(arcade, 120, [](auto r) { return r.Ended || r.Shifted; }), -1) << "one end";
}

TEST(Play2ArcadeRules, AnEmptyColumnShowsOnlyItsNewTopFrogWhichCanBeCaughtAtOnce)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    for (int i = 0; i < 6; ++i)
        arcade.Judge(C);
    EXPECT_EQ(FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; }), 60);
    EXPECT_EQ(arcade.Lowest(), 5);
    EXPECT_EQ(arcade.Judge(C), Verdict::Right) << "five rows above the line";
}

TEST(Play2ArcadeRules, RowsQuickenByATenthAfterEveryFiveSecondsOfRows)
{
    // The duration of each of the first thirty rows, the last row each holds for, and its frames at 1/60 s.
    struct Stage {
        int lastRow;
        float duration;
        int frames;
    };
    const Stage stages[] = {{5, 1.0f, 60}, {10, 0.9f, 54}, {16, 0.81f, 49}, {23, 0.729f, 44}, {30, 0.6561f, 40}};
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    arcade.Judge(C);
    int row = 1;
    for (const Stage& stage : stages)
        for (; row <= stage.lastRow; ++row) {
            EXPECT_NEAR(arcade.Duration(), stage.duration, 1e-5) << "row " << row;
            arcade.Judge(C); // keep the lowest frog caught: no miss
            EXPECT_EQ(FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; }), stage.frames) << "row " << row;
        }
    EXPECT_TRUE(arcade.Playing());
    EXPECT_EQ(arcade.Score(), 31);
}

TEST(Play2ArcadeRules, ExactlyFiveSecondsIsNotYetASpeedUp)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    arcade.Judge(C); // row 1 begins
    for (int row = 2; row <= 5; ++row) {
        FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; });
        arcade.Judge(C);
    }
    EXPECT_FLOAT_EQ(arcade.Elapsed(), 5.0f) << "five rows begun";
    EXPECT_FLOAT_EQ(arcade.Duration(), 1.0f) << "5.0 is not more than 5.0";
    FramesUntil(arcade, kMinute, [](auto r) { return r.Shifted; });
    EXPECT_FLOAT_EQ(arcade.Elapsed(), 1.0f) << "the surplus carries over";
    EXPECT_FLOAT_EQ(arcade.Duration(), 0.9f) << "the next row is";
}

} // namespace
