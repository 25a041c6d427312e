// The real-time frame loop's pacing: the game's 60 frames a second whether the
// display wakes the page at 30, 60, 75, 90, 120 or 144 Hz with jittery times,
// each frame stepping the real time since the last; a stall is one short step
// and the count starts again after it.
#include <gtest/gtest.h>

#include "framepacer.h"

#include <cmath>

namespace {

constexpr double kInterval = 1.0 / 60;

struct Played {
    int frames = 0;
    double gameTime = 0;
};

// `seconds` of display frames at `hz`, each up to `jitter` seconds off its time.
Played display(double hz, double jitter, double seconds)
{
    FramePacer pacer(0);
    Played run;
    for (int i = 1; i <= int(seconds * hz); ++i) {
        double now = i / hz + jitter * std::sin(i * 12.9898); // a fixed spread around the beat
        if (!pacer.displayFrameDue(now, kInterval))
            continue;
        ++run.frames;
        run.gameTime += pacer.take(now, kInterval);
    }
    return run;
}

TEST(FramePacer, RunsTheGamesRateOnEveryDisplay)
{
    const struct {
        double hz;
        int frames; // in 10 s
    } cases[] = {{30, 300}, {59.9, 599}, {60, 600}, {75, 600}, {90, 600}, {120, 600}, {144, 600}};
    for (const auto& c : cases) {
        for (double jitter : {0.0, 0.002}) {
            Played run = display(c.hz, jitter, 10);
            EXPECT_NEAR(run.frames, c.frames, 2) << c.hz << " Hz, jitter " << jitter;
            EXPECT_NEAR(run.gameTime, 10, 0.02) << c.hz << " Hz, jitter " << jitter << ": game time is real time";
        }
    }
}

TEST(FramePacer, AStallIsOneShortStepThenTheCountStartsAgain)
{
    FramePacer pacer(0);
    EXPECT_FLOAT_EQ(pacer.take(0, kInterval), 0);
    EXPECT_NEAR(pacer.untilDue(0.001), kInterval - 0.001, 1e-9);
    EXPECT_FLOAT_EQ(pacer.take(5, kInterval), 0.1f) << "five seconds away";
    EXPECT_NEAR(pacer.untilDue(5), kInterval, 1e-9) << "due an interval after the late frame, not at once";
    EXPECT_FALSE(pacer.displayFrameDue(5 + kInterval / 2, kInterval));
    EXPECT_TRUE(pacer.displayFrameDue(5 + kInterval * 0.8, kInterval));
}

} // namespace
