// The sorting game's race node on a running scene: its column drawn top
// first, pictures moving down the queue, and one flash then one end on a loss.
#include "play2_fixture.h"
#include "play2racemode.h"

namespace {

using CPlay2RaceModeTest = Play2ModeTest;

CFrog::TYPE Other(CFrog::TYPE t)
{
    return t == CFrog::GRAY ? CFrog::COLOR : CFrog::GRAY;
}

// Compares the column with the raw random draws of the same seed, which fixes the order in which
// frogs are drawn.
TEST_F(CPlay2RaceModeTest, FiveFrogsOneRowApartTheTopOneDrawnFirst)
{
    // The generator is global, so the ten values, two for each frog, are taken before the node is
    // made with the same seed.
    srand48(99);
    long values[10];
    for (long& v : values)
        v = lrand48();
    CPlay2RaceMode* race = Make<CPlay2RaceMode>(99, 425);
    const std::vector<CFrog*> frogs = Frogs(race);
    ASSERT_EQ(frogs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frogs[i]->getPosition(), eng::Vec2(400, 190.0f * i));
        // Frog 0 is made last and so takes draws 8 and 9.
        const int at = 2 * (4 - i); // frog 4 takes draws 0 and 1
        // The first draw of a pair gives a number from 1 to 9, the second gives the type by being
        // even or odd.
        EXPECT_EQ(frogs[i]->GetId(), values[at] % 9 + 1) << "frog " << i;
        EXPECT_EQ(frogs[i]->GetType(), values[at + 1] % 2 == 0 ? CFrog::GRAY : CFrog::COLOR) << "frog " << i;
    }
    EXPECT_EQ(race->GetFirstCanCatchType(), frogs[0]->GetType());
    EXPECT_TRUE(race->NeedTimeBar());
    EXPECT_EQ(frogs[0]->getNumberOfRunningActions(), 1u) << "the lowest frog pulses";
}

TEST_F(CPlay2RaceModeTest, RightPressesScoreAndMovePicturesNotFrogs)
{
    CPlay2RaceMode* race = Make<CPlay2RaceMode>(5, 425);
    const std::vector<CFrog*> frogs = Frogs(race);
    Frames(10); // mid-pulse
    for (int press = 0; press < 8; ++press) {
        std::vector<CFrog::Face> before;
        for (CFrog* f : frogs)
            before.push_back(f->GetFace());
        EXPECT_EQ(race->Catch(frogs[0]->GetType()), Verdict::Right);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(frogs[i]->GetFace(), before[i + 1]) << "press " << press << ", frog " << i;
        EXPECT_EQ(Frogs(race), frogs) << "the frog objects stay where they are";
    }
    EXPECT_EQ(score, 8);
    EXPECT_FLOAT_EQ(frogs[0]->getScale(), 1.0f) << "the first press ended the pulse at rest";
    EXPECT_EQ(frogs[0]->getNumberOfRunningActions(), 0u);
}

TEST_F(CPlay2RaceModeTest, AWrongPressFlashesTheLowestFrogThenEndsOnceAndNothingScoresAfter)
{
    CPlay2RaceMode* race = Make<CPlay2RaceMode>(11, 425);
    const std::vector<CFrog*> frogs = Frogs(race);
    race->Catch(frogs[0]->GetType());
    const CFrog::Face lowest = frogs[0]->GetFace();
    EXPECT_EQ(race->Catch(Other(lowest.Type)), Verdict::Wrong);
    Frames(12);
    EXPECT_NEAR(frogs[0]->getScale(), 1.2f, 1e-3) << "the flash";
    EXPECT_EQ(race->Catch(lowest.Type), Verdict::Ignored) << "a right press during the flash";
    EXPECT_EQ(race->Catch(Other(lowest.Type)), Verdict::Ignored) << "a second wrong press";
    Frames(11);
    EXPECT_EQ(ends, 0);
    Frames(1);
    EXPECT_EQ(ends, 1) << "0.4 s after the losing press";
    Seconds(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(frogs[0]->GetFace(), lowest);
}

} // namespace
