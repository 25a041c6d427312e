// The play keys' targets on the play scenes over the built resources, by the
// keys' window names from the games' rows: the tiles of the tap game's row to
// tap now in the race and in the arcade, taps there scoring as a touch would,
// only the part of a tile below the top bar, the sorting game's baskets, and
// the defeat dialog's first button.
#include <gtest/gtest.h>

#include "basemode.h"
#include "built_resources.h"
#include "design.h"
#include "games.h"
#include "gdata.h"
#include "host_capture.h"
#include "keytargets.h"
#include "messagebox.h"
#include "optiondialog.h"
#include "playscene1.h"
#include "playscene2.h"
#include "scenecallback.h"

#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

struct NoEnds : CSceneCallBack {
    void OnSceneEnd(eng::Scene*, int, int) override {}
};

// Within rounding of the other way to the same centre.
::testing::AssertionResult At(const std::optional<eng::Vec2>& got, eng::Vec2 want)
{
    if (got && std::abs(got->x - want.x) < 1e-3f && std::abs(got->y - want.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want " << want.x << "," << want.y << ", got "
                                         << (got ? std::to_string(got->x) + "," + std::to_string(got->y) : "nothing");
}

const char* const kColumns[] = {"D", "F", "J", "K"};

class KeyTargetsTest : public PlaySceneTest {
protected:
    void Start(int mode)
    {
        CGData::Instance()->SetMode(mode);
        scene = static_cast<CPlayScene1*>(CPlayScene1::Create(GameOf(kTapGameId), &ends));
        runner().replaceScene(scene);
        Frames(1);
    }
    // What a key press gives: a touch going down and up at its target.
    static void Press(const std::string& key)
    {
        const std::optional<eng::Vec2> at = PlayKeyPoint(key);
        ASSERT_TRUE(at);
        Tap(*at);
    }
    BaseMode* Mode() const { return scene->GetMode(); }
    eng::Vec2 TileCentre(int row, int col) const
    {
        const eng::Sprite* tile = Mode()->Tile(row, col);
        return tile->getParent()->convertToWorldSpace(tile->getPosition());
    }
    std::string FrogKey(int row) const { return kColumns[Mode()->Rules().FrogColumn(row)]; }

    HostCapture host;
    NoEnds ends;
    CPlayScene1* scene = nullptr;
};

TEST_F(KeyTargetsTest, ColumnsAreTheTilesOfTheRowToTapAndScoreAsTouches)
{
    for (int mode : {CGData::kModeRace, CGData::kModeArcade}) {
        SCOPED_TRACE(mode);
        Start(mode);
        for (int col = 0; col < 4; ++col)
            EXPECT_TRUE(At(PlayKeyPoint(kColumns[col]), TileCentre(1, col)));
        // Three right keys in a row: each aims at the next frog, wherever the field has got to.
        for (int tapped = 1; tapped <= 3; ++tapped) {
            Press(FrogKey(Mode()->Rules().NextRow()));
            EXPECT_EQ(Mode()->Rules().Score(), tapped);
            Frames(2);
            const int row = Mode()->Rules().NextRow();
            EXPECT_TRUE(At(PlayKeyPoint("F"), TileCentre(row, 1))) << "tapped " << tapped;
        }
        EXPECT_FALSE(Mode()->Rules().IsOver());
        EXPECT_EQ(PlayKeyPoint("Return"), std::nullopt) << "no dialog yet";
    }
}

TEST_F(KeyTargetsTest, EachColumnHasThreeKeysAndOtherKeysTapNothing)
{
    Start(CGData::kModeRace);
    const char* const aliases[][3] = {
        {"D", "1", "Keypad 1"}, {"F", "2", "Keypad 2"}, {"J", "3", "Keypad 3"}, {"K", "4", "Keypad 4"}};
    for (int col = 0; col < 4; ++col)
        for (const char* key : aliases[col])
            EXPECT_TRUE(At(PlayKeyPoint(key), TileCentre(1, col))) << key;
    for (const char* key : {"Up", "d", "5", "Space", "Escape", ""})
        EXPECT_EQ(PlayKeyPoint(key), std::nullopt) << '"' << key << '"';
    for (const char* key : {"Left", "A", "Right", "L"})
        EXPECT_EQ(PlayKeyPoint(key), std::nullopt) << key << " is the sorting game's";
}

TEST_F(KeyTargetsTest, ARowUnderTheTopBarIsTappedOnlyWhereItShows)
{
    Start(CGData::kModeArcade);
    for (int row = 1; row <= 4; ++row)
        Press(FrogKey(row));
    ASSERT_EQ(Mode()->Rules().NextRow(), 5);
    for (const char* column : kColumns)
        EXPECT_EQ(PlayKeyPoint(column), std::nullopt) << "the whole row is under the bar";
    Frames(6);
    const float shown = design::kPlayTop - (TileCentre(5, 3).y - CTapRules::kTile / 2);
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(At(PlayKeyPoint("K"), {TileCentre(5, 3).x, design::kPlayTop - shown / 2}));
    Press("K");
    EXPECT_TRUE(Mode()->Rules().Score() == 5 || Mode()->Rules().IsOver()) << "the tap reached the field";
}

TEST_F(KeyTargetsTest, AWrongColumnLosesAndEnterPressesTheDialogsFirstButton)
{
    Start(CGData::kModeArcade);
    Press(FrogKey(1));
    const int row = Mode()->Rules().NextRow();
    Press(kColumns[(Mode()->Rules().FrogColumn(row) + 1) % 4]);
    EXPECT_TRUE(Mode()->Rules().IsOver());
    Frames(80); // the pulse, then the dialog's fade-in
    const CMessageBoxBase* box = nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* b = dynamic_cast<const CMessageBoxBase*>(child))
            box = b;
    ASSERT_NE(box, nullptr);
    const CMenuItemFrame* first = box->GetMenuItem(0);
    EXPECT_TRUE(At(PlayKeyPoint("Return"), first->getParent()->convertToWorldSpace(first->getPosition())));
    BaseMode* finished = Mode();
    eng::KeepAlive keep(finished); // so the new game cannot take the finished one's address
    Press("Return");               // replay
    EXPECT_EQ(PlayKeyPoint("Return"), std::nullopt) << "a closing dialog takes no more presses";
    Frames(40);
    EXPECT_NE(Mode(), finished);
    EXPECT_EQ(Mode()->Rules().Score(), 0);
}

TEST_F(KeyTargetsTest, BasketsAreTheSortingGamesAndPressAsTouches)
{
    CGData::Instance()->SetPlayMode(kSortGameId);
    for (int mode : {CGData::kModeRace, CGData::kModeArcade}) {
        SCOPED_TRACE(mode);
        CGData::Instance()->SetMode(mode);
        auto* sorting = static_cast<CPlayScene2*>(CPlayScene2::Create(GameOf(kSortGameId), &ends));
        runner().replaceScene(sorting);
        Frames(1);
        CMenuItemFrame* colour = sorting->GetColorBasket();
        CMenuItemFrame* grey = sorting->GetGrayBasket();
        ASSERT_TRUE(colour && grey);
        EXPECT_TRUE(At(PlayKeyPoint("Left"), {150, 250}));
        EXPECT_TRUE(At(PlayKeyPoint("Right"), {650, 250}));
        EXPECT_EQ(PlayKeyPoint("D"), std::nullopt) << "no tiles in the sorting game";
        EXPECT_TRUE(At(PlayKeyPoint("A"), {150, 250}));
        EXPECT_TRUE(At(PlayKeyPoint("L"), {650, 250}));
        // Before the first press only the hinted basket takes it; the key for
        // the other does what a touch there does: nothing.
        const bool colourFirst = colour->isEnabled();
        Press(colourFirst ? "Right" : "Left");
        EXPECT_FALSE((colourFirst ? grey : colour)->isEnabled());
        Press(colourFirst ? "Left" : "Right");
        EXPECT_TRUE(colour->isEnabled() && grey->isEnabled()) << "the right press ended the hint";
    }
}

// A dialog without numbered buttons: its first button is the first it added.
TEST_F(KeyTargetsTest, EnterPressesTheOptionsDialogsOk)
{
    eng::Scene* menu = eng::Scene::create();
    runner().replaceScene(menu);
    Frames(1);
    int answer = 0;
    auto* box = COptionDialog<std::function<void(void*, int)>>::CreateInstance(
        menu, [&answer](void*, int result) { answer = result; });
    Frames(40);
    const std::optional<eng::Vec2> ok = PlayKeyPoint("Keypad Enter");
    EXPECT_TRUE(At(ok, {400, 360})) << "OK stands below the picture's centre";
    EXPECT_TRUE(At(PlayKeyPoint("Return"), {400, 360}));
    Press("Keypad Enter");
    EXPECT_TRUE(box->IsHiding());
    Frames(40);
    EXPECT_EQ(answer, 1);
}

TEST_F(KeyTargetsTest, NothingToTapOutsideTheirScenes)
{
    EXPECT_EQ(PlayKeyPoint("D"), std::nullopt) << "no scene";
    runner().replaceScene(eng::Scene::create());
    Frames(1);
    for (const char* key : {"D", "K", "Left", "Right", "Return"})
        EXPECT_EQ(PlayKeyPoint(key), std::nullopt) << key;
}

} // namespace
