// Leaderboard identifiers from their INI sections.
#include <gtest/gtest.h>

#include "ini.h"
#include "laidmgr.h"

#include <string>

namespace {

// An INI text is parsed in memory and handed to CLAIdMgr, which is then asked for identifiers by
// number. Leaderboards and achievements are looked up separately, and an unknown number or a null
// source gives an empty string.
TEST(LAIdMgr, LaterRecordsWinAndNumbersAreDecimal)
{
    const std::string text = "Leaderboard{\n"
                             "id=1, val=first\n"
                             "id=1, val=second\n"
                             "id=007, val=seven\n"
                             "val=no.id\n"
                             "id=3\n"
                             "}\n"
                             "Achievement{\n"
                             "id=2, val=ach.two\n"
                             "}\n";
    CIni ini;
    ini.Load(text.data(), static_cast<int>(text.size()));
    CLAIdMgr mgr(&ini);
    EXPECT_EQ(mgr.GetLeaderboardId(1), "second");
    EXPECT_EQ(mgr.GetLeaderboardId(7), "seven");
    // The record without an id is filed under 0, because an absent key converts to 0.
    EXPECT_EQ(mgr.GetLeaderboardId(0), "no.id");
    EXPECT_EQ(mgr.GetLeaderboardId(3), "");
    // Number 2 exists only among the achievements, so it must not show up as a leaderboard.
    EXPECT_EQ(mgr.GetLeaderboardId(2), "");
    EXPECT_EQ(mgr.GetAchievementId(2), "ach.two");
}

TEST(LAIdMgr, MissingTextGivesEmptyIdentifiers)
{
    CIni empty;
    CLAIdMgr mgr(&empty);
    EXPECT_EQ(mgr.GetLeaderboardId(1), "");
    CLAIdMgr none(nullptr);
    EXPECT_EQ(none.GetAchievementId(1), "");
}

} // namespace
