// A third game built only here, as a new game is built: its own rules, mode
// node and play scene, and its row of the games table. The mode scene shows
// its button, the scene manager builds its play scene, its play keys reach
// that scene, and the defeat dialog books its score in the row's save slot
// and leaderboard.
#include <gtest/gtest.h>

#include "built_resources.h"
#include "gamerules.h"
#include "games.h"
#include "gdata.h"
#include "host_capture.h"
#include "keytargets.h"
#include "menuitemframe.h"
#include "modenode.h"
#include "nativebridge.h"
#include "picture_fixtures.h"
#include "playscene.h"
#include "scenecallback.h"
#include "scenemgr.h"

#include "eng/scenerunner.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The toy's rules: a press on the lit button scores, on the dark one loses.
class ToyRules : public GameRules<bool> {
public:
    Verdict Judge(const bool& lit) override
    {
        if (Over_)
            return Verdict::Ignored;
        if (!lit) {
            Over_ = true;
            return Verdict::Wrong;
        }
        ++Score_;
        return Verdict::Right;
    }
    StepEvents Step(float) override { return {}; }
    int Score() const override { return Score_; }
    bool IsOver() const override { return Over_; }

private:
    int Score_ = 0;
    bool Over_ = false;
};

class ToyMode : public CModeNode {
public:
    explicit ToyMode(Reports reports) : CModeNode(std::move(reports)) { StartStepping(); }
    void Press(bool lit)
    {
        if (Rules_.Judge(lit) == Verdict::Right)
            Scored();
        else if (Rules_.IsOver())
            EndGame();
    }
    PlayRules& Rules() override { return Rules_; }
    const PlayRules& Rules() const override { return Rules_; }

protected:
    void Show(const StepEvents&) override {}

private:
    ToyRules Rules_;
};

// The toy's scene: its two buttons, the play keys' targets 0 and 1.
class ToyScene : public CPlayScene {
public:
    const char* typeName() const override { return "ToyScene"; }
    static eng::Scene* Create(const GameInfo& game, CSceneCallBack* callback)
    {
        return eng::autoreleased(new ToyScene(game, callback));
    }
    std::optional<eng::Vec2> KeyPoint(int target) const override
    {
        const CMenuItemFrame* button = target == 0 ? Lit_ : target == 1 ? Dark_ : nullptr;
        return button ? std::optional(KeyCentre(*button)) : std::nullopt;
    }

protected:
    int Score() const override { return Mode_->Rules().Score(); }
    void Replay() override { ShowScene(kScenePlay, 0); }

private:
    ToyScene(const GameInfo& game, CSceneCallBack* callback) : CPlayScene(game, callback)
    {
        Mode_ = AddNode(eng::autoreleased(new ToyMode(ModeReports())), {0, 0});
        Lit_ = AddMenuItem("toylit", [this](eng::MenuItem*) { Mode_->Press(true); }, {250, 500});
        Dark_ = AddMenuItem("toydark", [this](eng::MenuItem*) { Mode_->Press(false); }, {550, 500});
    }

    ToyMode* Mode_ = nullptr;
    CMenuItemFrame* Lit_ = nullptr;
    CMenuItemFrame* Dark_ = nullptr;
};

// Its row: the first slots after the first two games' four, a board of its own.
constexpr int kToyId = 3, kRaceSlot = 4, kBoard = 5;
GameInfo ToyRow()
{
    return {kToyId,
            "Toy game",
            "toy",
            ToyScene::Create,
            {kRaceSlot, kBoard},
            {kRaceSlot + 1, kBoard},
            {{"Y", 0}, {"N", 1}},
            {"Y, N", "toy game: the lit button, the dark one"}};
}

// Where the mode scene puts the third of three game buttons, and the choose dialog's race and GO.
const eng::Vec2 kToyButton{650, 700}, kRace{40 + 225, 340 + 197}, kGo{40 + 360, 340 - 80};

class ToyGameTest : public PlaySceneTest {
protected:
    void SetUp() override
    {
        PlaySceneTest::SetUp();
        fixtures::addFrames({"toy1.png", "toy2.png", "toy3.png", "toylit1.png", "toydark1.png"}, 120, 120);
        nativeSetEnviroment((dir.path() + "/").c_str(), "org.pond", "u");
    }
    static std::string OnStage() { return runner().getRunningScene()->typeName(); }
    static void Press(const char* key)
    {
        const std::optional<eng::Vec2> at = PlayKeyPoint(key);
        ASSERT_TRUE(at) << key;
        Tap(*at);
        Frames();
    }

    ExtraGame toy{ToyRow()};
};

TEST_F(ToyGameTest, PlaysThroughTheModeSceneAndBooksItsScoreWhereItsRowSays)
{
    CSceneMgr::Instance()->OnSceneEnd(nullptr, kSceneMode, 0);
    Frames();
    ASSERT_EQ(OnStage(), "CModeScene");
    Tap(kToyButton);
    Frames(30);
    EXPECT_EQ(CGData::Instance()->GetPlayMode(), kToyId);
    Tap(kRace);
    Tap(kGo);
    Frames(40);
    ASSERT_EQ(OnStage(), "ToyScene");

    HostCapture host;
    for (int i = 0; i < 3; ++i)
        Press("Y");
    EXPECT_EQ(PlayKeyPoint("D"), std::nullopt) << "the tap game's keys are not the toy's";
    Press("N");
    Frames(40);
    EXPECT_EQ(CGStorageData::Instance().Best(kRaceSlot), 3);
    EXPECT_EQ(CGStorageData::Instance().Best(kRaceSlot + 1), 0);
    // la.txt names no board 5: its identifier is empty, as for any board it does not name.
    const std::vector<HostMessage> expected = {
        {"@cmd@", "submit_score\x01\x02,3"},
        {"@analytics_event@", "Play,3-1,Score=3|HighScore=3"},
    };
    EXPECT_EQ(host.sent, expected);
    std::ifstream saved(dir.file("org.pond/save.dat"), std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), 2072u);
    EXPECT_EQ(file[8 + 4 * kRaceSlot], 3) << "the best is saved at once in the row's slot";

    Press("Return"); // replay
    Frames(40);
    EXPECT_EQ(OnStage(), "ToyScene");
}

TEST_F(ToyGameTest, ItsKeysAreInTheHelp)
{
    EXPECT_NE(PlayKeysHelp().find("  Y, N                    toy game: the lit button, the dark one\n"),
              std::string::npos)
        << PlayKeysHelp();
}

} // namespace
