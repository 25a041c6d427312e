// The tap game played on its scene over the built resources, one frame of
// 1/60 s at a time: the field and top bar, the first-play hint, the band of
// the screen that takes taps, the end of a race, of an arcade game and of a
// wrong tap, replay and share, and the review prompt.
#include <gtest/gtest.h>

#include "basemode.h"
#include "built_resources.h"
#include "finger.h"
#include "games.h"
#include "gdata.h"
#include "gstoragedata.h"
#include "host_capture.h"
#include "label.h"
#include "messagebox.h"
#include "playscene1.h"
#include "progressbar.h"
#include "scenecallback.h"

#include "eng/eventdispatcher.h"
#include "eng/events.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Keeps the code of each scene end in order of arrival, so a test can check both that the scene
// ended and that it did so once. The last argument is ignored.
struct Ends : CSceneCallBack {
    void OnSceneEnd(eng::Scene*, int code, int) override { codes.push_back(code); }
    std::vector<int> codes;
};

class CPlayScene1Test : public PlaySceneTest {
protected:
    void SetUp() override
    {
        PlaySceneTest::SetUp();
        CGData::Instance()->SetMode(CGData::kModeRace);
    }
    CPlayScene1* Start(int mode)
    {
        CGData::Instance()->SetMode(mode);
        scene = static_cast<CPlayScene1*>(CPlayScene1::Create(GameOf(kTapGameId), &ends));
        runner().replaceScene(scene);
        Frames();
        return scene;
    }
    BaseMode* Mode() const { return scene->GetMode(); }
    // The screen point of a tile's centre, where the field stands now.
    eng::Vec2 OnScreen(int row, int col) const
    {
        return Mode()->convertToWorldSpace({190.0f * col + 95, 190.0f * row + 95});
    }
    eng::Vec2 Frog(int row) const { return OnScreen(row, Mode()->Rules().FrogColumn(row)); }
    std::string Shown(int row, int col) const { return Mode()->Tile(row, col)->getFrameName(); }
    std::string ScoreShown() const
    {
        for (eng::Node* child : scene->getChildren())
            if (auto* label = dynamic_cast<CLabel*>(child))
                return label->getString();
        return "";
    }
    template <class T>
    static T* ChildOf(const eng::Node* parent, const char* type)
    {
        for (eng::Node* child : parent->getChildren())
            if (std::string(child->typeName()) == type)
                return static_cast<T*>(child);
        return nullptr;
    }
    eng::Node* Dialog() const { return ChildOf<eng::Node>(scene, "CDefeatDialog"); }
    eng::Sprite* TimeOver() const
    {
        for (eng::Node* child : Mode()->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                if (sprite->getFrameName() == "timeover.png")
                    return sprite;
        return nullptr;
    }
    std::vector<unsigned char> SaveFile() const
    {
        std::ifstream in(dir.file("save.dat"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int32_t SavedWord(size_t offset) const
    {
        const std::vector<unsigned char> b = SaveFile();
        if (b.size() < offset + 4)
            return -1;
        return int32_t(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | uint32_t(b[offset + 3]) << 24);
    }
    // Presses a dialog button and lets its fade run out.
    void Press(eng::Node* box, int index)
    {
        auto* item = dynamic_cast<CMessageBoxBase*>(box)->GetMenuItem(index);
        ASSERT_NE(item, nullptr);
        Frames(31); // presses count once the box has faded in
        Tap(item->getParent()->convertToWorldSpace(item->getPosition()));
        Frames(40);
    }

    HostCapture host;
    Ends ends;
    CPlayScene1* scene = nullptr;
};

constexpr size_t kBeatRaceAt = 8; // in the save file
constexpr size_t kReviewCountAt = 1040;
constexpr size_t kTipsSeenAt = 1060;

TEST_F(CPlayScene1Test, FieldStartsAtRestWithAnEmptyBottomRowAndAFullBar)
{
    Start(CGData::kModeRace);
    ASSERT_NE(Mode(), nullptr);
    EXPECT_STREQ(Mode()->typeName(), "NormalMode");
    EXPECT_EQ(Mode()->getPosition(), eng::Vec2(20, 140));
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(Shown(0, col), "frog-failed.png");
    const int kind = Mode()->Rules().Frog(1, Mode()->Rules().FrogColumn(1));
    EXPECT_EQ(Shown(1, Mode()->Rules().FrogColumn(1)), "frog" + std::to_string(kind) + ".png");
    ASSERT_NE(scene->GetTimeBar(), nullptr);
    // The bar counts tenths of a second: 300 stands for the 30 s of a race, and one unit lasts 6
    // frames.
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 300);
    EXPECT_EQ(scene->GetTimeBar()->getPosition(), eng::Vec2(400, 1105));
    EXPECT_EQ(ScoreShown(), "0");
    Frames(600);
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 300) << "no tap, no clock";

    Start(CGData::kModeArcade);
    EXPECT_STREQ(Mode()->typeName(), "ScrollMode");
    EXPECT_EQ(scene->GetTimeBar(), nullptr);
}

TEST_F(CPlayScene1Test, RightTapsScoreAndShowTheFrogTapped)
{
    Start(CGData::kModeArcade);
    // Read before the tap, because rows are renumbered as the field moves on.
    const int col = Mode()->Rules().FrogColumn(1), kind = Mode()->Rules().Frog(1, col);
    Tap(Frog(1));
    EXPECT_EQ(ScoreShown(), "1");
    EXPECT_EQ(Shown(1, col), "frog" + std::to_string(kind) + "-.png");
    Tap(Frog(2));
    EXPECT_EQ(ScoreShown(), "2");
    // By then the field has moved on by one tile, so the frog tapped in row 1 is found in row 0.
    Frames(61);
    EXPECT_EQ(Shown(0, col), "frog" + std::to_string(kind) + "-.png") << "tapped frogs stay, shown tapped";
}

// Taps are taken only in the band of the screen between the bank and the top
// bar, wherever the field has moved; touches that address no tile do nothing.
TEST_F(CPlayScene1Test, OnlyTheBandBetweenTheBarsTakesTaps)
{
    for (int mode : {CGData::kModeRace, CGData::kModeArcade}) {
        SCOPED_TRACE(mode);
        Start(mode);
        Tap(Frog(1));
        Frames(3); // the field is on its way down
        ASSERT_LT(Mode()->getPosition().y, 140);
        const int col = Mode()->Rules().FrogColumn(5) == 0 ? 1 : 0;
        Tap({OnScreen(5, col).x, 1150}); // on the top bar, over an empty tile of the moved field
        Tap({OnScreen(0, col).x, 100});  // on the bank
        Tap({780, 500});                 // the grid's right edge in the field's space
        EXPECT_EQ(Mode()->Rules().Score(), 1);
        EXPECT_FALSE(Mode()->Rules().IsOver());
        EXPECT_EQ(Dialog(), nullptr);
    }
}

// While the field slides after a right tap, the frog to tap is the next one.
TEST_F(CPlayScene1Test, AFrogScoresOnceDuringARaceSlide)
{
    Start(CGData::kModeRace);
    Tap(Frog(1));
    Frames(2);
    Tap(Frog(2)); // the next frog, on its way down
    EXPECT_EQ(ScoreShown(), "2");
    Frames(12);
    // The field does not sink further with each tap: after a slide it stands at 140 again and the
    // rows have moved down by one instead.
    EXPECT_EQ(Mode()->getPosition().y, 140) << "two slides, and at rest again";
    EXPECT_FALSE(Mode()->Rules().IsOver());

    Start(CGData::kModeRace);
    // Kept as a screen point before the tap; calling Frog(1) again after two frames would follow
    // the moving tile.
    const eng::Vec2 first = Frog(1);
    Tap(first);
    Frames(2);
    Tap(first); // the frog just tapped, still under the finger as it slides
    EXPECT_EQ(ScoreShown(), "1");
    EXPECT_TRUE(Mode()->Rules().IsOver()) << "a tapped frog loses";
}

TEST_F(CPlayScene1Test, FirstPlayHintAllowsOnlyItsFrogUntilTapped)
{
    CGStorageData::Instance().Set(CStatistics());
    Start(CGData::kModeRace);
    const int col = Mode()->Rules().FrogColumn(1);
    auto* finger = ChildOf<CFinger>(Mode(), "CFinger");
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getPosition().x, 190.0f * col + 95) << "starts on row 0, below the frog";
    EXPECT_LT(finger->getPosition().y, 285);
    Frames(29);
    EXPECT_EQ(finger->getPosition(), eng::Vec2(190.0f * col + 95, 285)) << "glides onto the frog in 0.5 s";

    Tap(Frog(2));
    Tap(OnScreen(1, (col + 1) % 4));
    Frames(30);
    EXPECT_EQ(Mode()->Rules().Score(), 0);
    EXPECT_FALSE(Mode()->Rules().IsOver());
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 300) << "the clock waits for the hinted frog";

    scene->createGame();
    Frames();
    ASSERT_NE(ChildOf<CFinger>(Mode(), "CFinger"), nullptr) << "the hint comes back until completed";
    EXPECT_EQ(SavedWord(kTipsSeenAt), -1);

    Tap(Frog(1));
    EXPECT_EQ(Mode()->Rules().Score(), 1);
    EXPECT_EQ(ChildOf<CFinger>(Mode(), "CFinger"), nullptr);
    EXPECT_EQ(SavedWord(kTipsSeenAt), 1) << "saved at once";
    Frames(12);
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 299) << "the clock runs";
    scene->createGame();
    EXPECT_EQ(ChildOf<CFinger>(Mode(), "CFinger"), nullptr);
}

TEST_F(CPlayScene1Test, WrongTapPulsesTheTileThenOpensTheDialog)
{
    CGameData best;
    best.SetBest(0, 40); // the tap race
    CGStorageData::Instance().Set(best);
    Start(CGData::kModeRace);
    Tap(Frog(1));
    Frames(6);
    const int empty = (Mode()->Rules().FrogColumn(1) + 1) % 4;
    Tap(OnScreen(1, empty));
    eng::Sprite* tile = Mode()->Tile(1, empty);
    EXPECT_EQ(tile->getFrameName(), "frog-.png");
    EXPECT_EQ(tile->getLocalZOrder(), 999);
    Frames(24);
    EXPECT_NEAR(tile->getScaleX(), 1.4f, 1e-3f);
    Frames(23);
    EXPECT_EQ(Dialog(), nullptr) << "no dialog before the pulse ends";
    Frames(1);
    EXPECT_NEAR(tile->getScaleX(), 1.0f, 1e-3f);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->getLocalZOrder(), 1001);
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back().second, "Play,1-1,Score=1|HighScore=40");
}

TEST_F(CPlayScene1Test, RaceEndsThirtySecondsAfterTheFirstTapWithTheTimeOverPicture)
{
    Start(CGData::kModeRace);
    Tap(Frog(1));
    Frames(6);
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 300) << "the bar trails the clock by a tick";
    Frames(6);
    EXPECT_EQ(scene->GetTimeBar()->GetVal(), 299);
    int frames = 12;
    while (!TimeOver() && frames < 2000) {
        Frames();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 30.0f, 0.02f);
    ASSERT_NE(TimeOver(), nullptr);
    EXPECT_EQ(TimeOver()->getPosition(), eng::Vec2(400, 615));
    EXPECT_NEAR(TimeOver()->getScaleX(), 0.7f, 1e-3f);
    EXPECT_EQ(Mode()->Rules().LeftTime(), 0);
    EXPECT_LE(scene->GetTimeBar()->GetVal(), 1) << "the last tick shows the tenth before it";
    Frames(59);
    EXPECT_EQ(Dialog(), nullptr);
    Frames(1);
    EXPECT_NE(Dialog(), nullptr) << "a second later";
    EXPECT_EQ(TimeOver(), nullptr);
}

TEST_F(CPlayScene1Test, ArcadeFrogScrollingOutSlidesBackThenOpensTheDialog)
{
    Start(CGData::kModeArcade);
    Tap(Frog(1));
    // With frog 1 tapped, it is frog 2 that leaves the screen, exactly 180 frames or 3 s after the
    // tap.
    Frames(179);
    EXPECT_FALSE(Mode()->Rules().IsOver());
    Frames(1);
    EXPECT_TRUE(Mode()->Rules().IsOver());
    // The game ends with the field a whole tile below its rest position; the next 60 frames bring
    // it back up.
    EXPECT_EQ(Mode()->getPosition().y, 140 - 190);
    Frames(59);
    EXPECT_EQ(Dialog(), nullptr);
    Frames(1);
    EXPECT_EQ(Mode()->getPosition().y, 140) << "the missed frog is back in sight";
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(CPlayScene1Test, ReplayIsANewGameInTheSameSceneAndShareLeavesForTheModes)
{
    Start(CGData::kModeArcade);
    Tap(Frog(1));
    Tap(Frog(2));
    Tap(OnScreen(0, 0));
    Frames(50);
    ASSERT_NE(Dialog(), nullptr);
    BaseMode* finished = Mode();
    eng::KeepAlive keep(finished); // so the new game cannot take the finished one's address
    host.sent.clear();
    Press(Dialog(), 0);
    EXPECT_NE(Mode(), finished);
    EXPECT_EQ(Mode()->Rules().Score(), 0);
    EXPECT_EQ(ScoreShown(), "0");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(host.sent.empty()) << "replay sends nothing";
    EXPECT_TRUE(ends.codes.empty());

    for (int row = 1; row <= 3; ++row)
        Tap(Frog(row));
    Tap(OnScreen(5, 0));
    Tap(OnScreen(0, 0));
    Frames(50);
    ASSERT_NE(Dialog(), nullptr);
    host.sent.clear();
    Press(Dialog(), 1);
    const std::vector<HostMessage> expected = {{"@cmd@", "share\x01\x02I have beaten 3 frogs, could you beat me?"}};
    EXPECT_EQ(host.sent, expected);
    EXPECT_EQ(ends.codes, std::vector<int>{kSceneMode});
}

TEST_F(CPlayScene1Test, TopButtonCloseButtonAndBackKeyLeadToTheModes)
{
    for (int way = 0; way < 3; ++way) {
        // The codes add up over the three ways, so each starts from an empty list.
        ends.codes.clear();
        Start(CGData::kModeRace);
        if (way == 0)
            Tap({635, 1190});
        else if (way == 1)
            Tap({765, 1245});
        else
            runner().getEventDispatcher().dispatchKey(eng::KeyCode::Back, false);
        Frames();
        EXPECT_EQ(ends.codes, std::vector<int>{kSceneMode}) << "way " << way;
    }
}

TEST_F(CPlayScene1Test, ReviewPromptScheduleAndCounter)
{
    const struct {
        int count, time;
    } schedule[] = {{0, 1200}, {1, 7200}, {2, 14400}, {3, 21600}};
    for (const auto& s : schedule)
        EXPECT_EQ(BaseMode::GetPromptTime(s.count), s.time) << s.count;

    auto prompt = [this] { return ChildOf<eng::Node>(Mode(), "CMessageBox"); };
    // The save data's review count and play time, as a load would leave them.
    auto saved = [](int32_t reviewCount, int32_t playTime) {
        CStatistics stats = CGStorageData::Instance().Statistics();
        stats.ReviewCount_ = reviewCount;
        stats.PlayTime_ = playTime;
        CGStorageData::Instance().Set(stats);
    };
    saved(0, 1199);
    Start(CGData::kModeRace);
    EXPECT_EQ(prompt(), nullptr) << "not before 20 minutes";
    saved(2, 100000);
    scene->createGame();
    EXPECT_EQ(prompt(), nullptr) << "never a third time";

    saved(0, 1200);
    scene->createGame();
    Frames();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getPosition(), eng::Vec2(400, 540));
    EXPECT_EQ(SavedWord(kReviewCountAt), 1) << "counted and saved as it shows";
    Tap(Frog(1));
    EXPECT_EQ(Mode()->Rules().Score(), 0) << "touches behind the prompt are swallowed";

    host.sent.clear();
    Press(prompt(), 0);
    EXPECT_EQ(SavedWord(kReviewCountAt), 255);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second.rfind("openstore", 0), 0u);

    saved(1, 7200);
    scene->createGame();
    EXPECT_EQ(prompt(), nullptr) << "once per run";
    (void)kBeatRaceAt;
}

} // namespace
