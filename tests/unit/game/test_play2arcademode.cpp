// The sorting game's arcade node on a running scene: still until the first
// right press, one row a second from there with seamless shifts, and the
// slides back to the catch line before the losing flash.
#include "play2_fixture.h"
#include "play2arcademode.h"

namespace {

using CPlay2ArcadeModeTest = Play2ModeTest;

// Gives the basket that is wrong for a frog of type `t`.
CFrog::TYPE Other(CFrog::TYPE t)
{
    return t == CFrog::GRAY ? CFrog::COLOR : CFrog::GRAY;
}

TEST_F(CPlay2ArcadeModeTest, StillUntilTheFirstRightPressThenARowASecondUntilAMissSlidesBackAndEnds)
{
    CPlay2ArcadeMode* arcade = Make<CPlay2ArcadeMode>(3, 235);
    const std::vector<CFrog*> frogs = Frogs(arcade);
    ASSERT_EQ(frogs.size(), 6u);
    EXPECT_FALSE(arcade->NeedTimeBar());
    Seconds(3);
    EXPECT_FLOAT_EQ(arcade->getPosition().y, 235) << "nothing moves before the first press";

    const CFrog::Face second = frogs[1]->GetFace();
    EXPECT_EQ(arcade->Catch(frogs[0]->GetType()), Verdict::Right);
    EXPECT_FALSE(frogs[0]->isVisible());
    EXPECT_FLOAT_EQ(arcade->LineY(0), 235) << "the catch line is where the column began";
    Seconds(0.5f);
    EXPECT_NEAR(arcade->getPosition().y, 235 - 95, 0.5f) << "half a row in half a second";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(arcade->getPosition().y, 235) << "the step ends back at the base";
    EXPECT_EQ(frogs[0]->GetFace(), second) << "a row lower in pictures";
    EXPECT_TRUE(frogs[0]->isVisible());

    Seconds(1.0f); // the frog now lowest went a row below the line uncaught
    EXPECT_FALSE(arcade->Rules().Playing());
    EXPECT_EQ(arcade->Catch(second.Type), Verdict::Ignored);
    Seconds(0.3f);
    EXPECT_NEAR(arcade->getPosition().y, 235, 0.01f) << "slid back up a row: the missed frog on the line";
    Seconds(0.35f);
    EXPECT_EQ(ends, 0) << "during the flash";
    Seconds(0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score, 1);
    Seconds(2);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(arcade->getPosition().y, 235, 0.01f) << "the column stays";
}

TEST_F(CPlay2ArcadeModeTest, AWrongPressBelowTheLineFirstMovesBackUpAboveItFlashesAtOnce)
{
    struct Case {
        float pressAt;
        float endsAfter;
        const char* what;
    };
    const Case cases[] = {
        {0.5f, 0.4f, "frog 1 above the line: the flash at once"},
        {1.5f, 0.7f, "frog 0 half a row below: 0.3 s back up, then the flash"},
    };
    for (const Case& c : cases) {
        ends = 0;
        CPlay2ArcadeMode* arcade = Make<CPlay2ArcadeMode>(8, 235);
        const std::vector<CFrog*> frogs = Frogs(arcade);
        arcade->Catch(frogs[0]->GetType());
        Seconds(c.pressAt);
        const float y = arcade->getPosition().y;
        const int lowest = arcade->Rules().Lowest();
        EXPECT_EQ(arcade->Catch(Other(frogs[lowest]->GetType())), Verdict::Wrong) << c.what;
        Seconds(c.endsAfter - 0.05f);
        EXPECT_EQ(ends, 0) << c.what;
        const float target = arcade->LineY(lowest);
        EXPECT_NEAR(arcade->getPosition().y, std::max(y, target), 0.01f) << c.what;
        Seconds(0.1f);
        EXPECT_EQ(ends, 1) << c.what;
        arcade->removeFromParent();
    }
}

TEST_F(CPlay2ArcadeModeTest, APressWhileTheLowestFrogIsWhollyUnderTheTopBarDoesNothing)
{
    CPlay2ArcadeMode* arcade = Make<CPlay2ArcadeMode>(5, 235);
    const std::vector<CFrog*> frogs = Frogs(arcade);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(arcade->Catch(frogs[i]->GetType()), Verdict::Right) << i;
    // Frog 5 stands at 1185, its 170-high picture wholly above the bar's edge at 1090.
    EXPECT_FALSE(arcade->InSight(5));
    for (CFrog::TYPE type : {frogs[5]->GetType(), Other(frogs[5]->GetType())})
        EXPECT_EQ(arcade->Catch(type), Verdict::Ignored);
    EXPECT_TRUE(arcade->Rules().Playing());
    EXPECT_EQ(score, 5);
    Seconds(0.1f); // 19 units down: its lowest part shows below the bar
    EXPECT_TRUE(arcade->InSight(5));
    EXPECT_EQ(arcade->Catch(frogs[5]->GetType()), Verdict::Right);
    EXPECT_EQ(score, 6);
}

} // namespace
