// The sorting game's rules without a scene: the race queue and its single
// loss, the arcade column's catches, misses, shifts and speed schedule.
#include <gtest/gtest.h>

#include "play2rules.h"

#include <vector>

namespace {

constexpr CFrog::TYPE C = CFrog::COLOR;
constexpr CFrog::TYPE G = CFrog::GRAY;

/// Hands out colour frogs numbered 1, 2, 3, ... (variants past 9 tell them apart).
struct Counter {
    int next = 0;
    CFrog::Face operator()() { return {C, ++next}; }
};

template <size_t N>
std::vector<CFrog::TYPE> Types(const std::array<CFrog::Face, N>& column)
{
    std::vector<CFrog::TYPE> types;
    for (const CFrog::Face& f : column)
        types.push_back(f.Type);
    return types;
}

TEST(Play2RaceRules, ARightPressMovesTheQueueDownAndANewFrogEntersOnTop)
{
    Counter draw;
    Play2RaceRules race({{{G, 1}, {C, 2}, {G, 3}, {C, 4}, {G, 5}}}, std::ref(draw));
    EXPECT_TRUE(race.First());
    EXPECT_EQ(race.Catch(G), kCaught);
    EXPECT_FALSE(race.First());
    const Play2RaceRules::Column expected{{{C, 2}, {G, 3}, {C, 4}, {G, 5}, {C, 1}}};
    EXPECT_EQ(race.Frogs(), expected);
    EXPECT_EQ(race.Catch(C), kCaught);
    EXPECT_EQ(race.Frogs()[0], (CFrog::Face{G, 3}));
    EXPECT_EQ(race.Frogs()[4], (CFrog::Face{C, 2}));
}

TEST(Play2RaceRules, AWrongPressLosesOnceAndEveryLaterPressIsIgnored)
{
    Counter draw;
    Play2RaceRules race({{{C, 1}, {G, 2}, {C, 3}, {G, 4}, {C, 5}}}, std::ref(draw));
    EXPECT_EQ(race.Catch(G), kWrong);
    EXPECT_TRUE(race.Lost());
    const Play2RaceRules::Column lost = race.Frogs();
    for (CFrog::TYPE press : {C, G, C}) // the right basket too: nothing scores after the loss
        EXPECT_EQ(race.Catch(press), kIgnored);
    EXPECT_EQ(race.Frogs(), lost);
    EXPECT_EQ(draw.next, 0) << "no frog entered";
}

Play2ArcadeRules::Column Column(std::initializer_list<CFrog::TYPE> types)
{
    Play2ArcadeRules::Column column{};
    int i = 0;
    for (CFrog::TYPE t : types) {
        column[i] = {t, 100 + i};
        ++i;
    }
    return column;
}

TEST(Play2ArcadeRules, CatchesHideTheLowestVisibleFrogWhereverItStands)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    const CFrog::TYPE presses[] = {C, G, G, C, G, C};
    for (int i = 0; i < 6; ++i) { // far above the line too, without a single step
        EXPECT_EQ(arcade.Lowest(), i);
        const Play2ArcadeRules::Verdict v = arcade.Catch(presses[i]);
        EXPECT_EQ(v.Result, kCaught) << "frog " << i;
        EXPECT_EQ(v.Index, i);
        EXPECT_FALSE(arcade.Visible(i));
        EXPECT_TRUE(i == 5 || arcade.Visible(i + 1));
    }
    EXPECT_EQ(arcade.Lowest(), -1);
    EXPECT_EQ(arcade.Catch(C).Result, kIgnored) << "none visible";
    EXPECT_EQ(arcade.Catch(G).Result, kIgnored);
    EXPECT_TRUE(arcade.Playing()) << "an empty column does not lose";
}

TEST(Play2ArcadeRules, AWrongPressStopsThePlayAndNamesTheFrog)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    arcade.Catch(C);
    const Play2ArcadeRules::Verdict v = arcade.Catch(C);
    EXPECT_EQ(v.Result, kWrong);
    EXPECT_EQ(v.Index, 1);
    EXPECT_FALSE(arcade.Playing());
    EXPECT_TRUE(arcade.Visible(1)) << "the losing frog stays to flash";
    EXPECT_EQ(arcade.Catch(G).Result, kIgnored) << "the right press after the loss";
    EXPECT_EQ(arcade.Lowest(), 1);
}

TEST(Play2ArcadeRules, TheFirstStepStartsTheColumnAndLaterStepsShiftIt)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    arcade.Catch(C);
    EXPECT_EQ(arcade.Fall(235), Play2ArcadeRules::kStart);
    EXPECT_FALSE(arcade.First());
    EXPECT_FLOAT_EQ(arcade.BaseY(), 235);
    EXPECT_FLOAT_EQ(arcade.LineY(2), 235 - 380) << "the node's y that puts frog 2 on the line";
    EXPECT_EQ(arcade.Frogs(), Column({C, G, G, C, G, C})) << "the first step shifts nothing";
    EXPECT_EQ(arcade.Lowest(), 1);

    arcade.Catch(G);
    arcade.Catch(G);
    EXPECT_EQ(arcade.Fall(45), Play2ArcadeRules::kShift);
    EXPECT_FLOAT_EQ(arcade.BaseY(), 235) << "only the first step records it";
    Play2ArcadeRules::Column shifted = Column({G, G, C, G, C, C});
    for (int i = 0; i < 5; ++i)
        shifted[i].Id = 101 + i;
    shifted[5] = {C, 1};
    EXPECT_EQ(arcade.Frogs(), shifted) << "pictures move down a row, a new frog on top";
    EXPECT_EQ(arcade.Lowest(), 2) << "the hidden prefix shrinks by one";
}

TEST(Play2ArcadeRules, AStepEndingWithTheLowestFrogUncaughtIsAMiss)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, G, G, C, G, C}), std::ref(draw));
    arcade.Catch(C);
    arcade.Fall(235);
    EXPECT_EQ(arcade.Fall(45), Play2ArcadeRules::kShift); // frog 1 moved down to 0, still uncaught
    const float duration = arcade.Duration();
    const float elapsed = arcade.Elapsed();
    EXPECT_EQ(arcade.Fall(45), Play2ArcadeRules::kMiss);
    EXPECT_FALSE(arcade.Playing());
    EXPECT_EQ(arcade.Catch(G).Result, kIgnored);
    EXPECT_EQ(arcade.Elapsed(), elapsed) << "a miss does not count as a step";
    EXPECT_EQ(arcade.Duration(), duration);
    EXPECT_EQ(arcade.Lowest(), 0) << "the missed frog is there to flash";
}

TEST(Play2ArcadeRules, AnEmptyColumnShowsOnlyItsNewTopFrogWhichCanBeCaughtAtOnce)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    arcade.Catch(C);
    arcade.Fall(235);
    for (int i = 0; i < 5; ++i)
        arcade.Catch(C);
    EXPECT_EQ(arcade.Fall(45), Play2ArcadeRules::kShift);
    EXPECT_EQ(arcade.Lowest(), 5);
    EXPECT_EQ(arcade.Catch(C).Result, kCaught) << "five rows above the line";
}

TEST(Play2ArcadeRules, RowsQuickenByATenthAfterEveryFiveSecondsOfSteps)
{
    // The duration of each of the first thirty steps, and the step count at which each holds.
    struct Stage {
        int lastStep;
        float duration;
    };
    const Stage stages[] = {{5, 1.0f}, {10, 0.9f}, {16, 0.81f}, {23, 0.729f}, {30, 0.6561f}};
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    arcade.Catch(C);
    int step = 1;
    for (const Stage& stage : stages) {
        for (; step <= stage.lastStep; ++step) {
            arcade.Fall(0);
            EXPECT_NEAR(arcade.Duration(), stage.duration, 1e-5) << "step " << step;
            arcade.Catch(C); // keep the lowest frog caught: no miss
        }
    }
}

TEST(Play2ArcadeRules, ExactlyFiveSecondsIsNotYetASpeedUp)
{
    Counter draw;
    Play2ArcadeRules arcade(Column({C, C, C, C, C, C}), std::ref(draw));
    arcade.Catch(C);
    for (int step = 1; step <= 5; ++step) {
        arcade.Fall(0);
        arcade.Catch(C);
    }
    EXPECT_FLOAT_EQ(arcade.Elapsed(), 5.0f);
    EXPECT_FLOAT_EQ(arcade.Duration(), 1.0f) << "5.0 is not more than 5.0";
    arcade.Fall(0);
    EXPECT_FLOAT_EQ(arcade.Elapsed(), 1.0f) << "the surplus carries over";
    EXPECT_FLOAT_EQ(arcade.Duration(), 0.9f) << "the next step is";
}

} // namespace
