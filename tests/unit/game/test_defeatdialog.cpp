// The defeat dialog over the built resources: what it books for each game and
// mode (best score, save file, leaderboard, analytics, in that order), what it
// shows, where its buttons stand and what they answer.
#include <gtest/gtest.h>

#include "built_resources.h"
#include "defeatdialog.h"
#include "games.h"
#include "gdata.h"
#include "gstoragedata.h"
#include "host_capture.h"
#include "laidmgr.h"
#include "picture_fixtures.h"
#include "tempdir.h"

#include "eng/events.h"
#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Declared ahead because the alias below names the class as the receiver of the dialog's answer,
// and the class in turn uses the alias.
class CDefeatDialogTest;
using Dialog = CDefeatDialog<fund::BindMember0<CDefeatDialogTest>>;

class CDefeatDialogTest : public BuiltResourcesTest {
public:
    // Bound to the dialog in Open. Answers are collected in a list, so a button that answers twice
    // is noticed too.
    void OnResult(void*, int result) { results.push_back(result); }

protected:
    void SetUp() override
    {
        runner().reset();
        fixtures::addFrames({"replay1.png", "Shar1.png"}, 200, 90);
        fixtures::addFrames({"great.png", "cool.png"}, 120, 60);
        scene = eng::Scene::create();
        runner().runWithScene(scene);
        Frames();
        CGStorageData::Instance().SetFileName(dir.file("save.dat").c_str());
        CGStorageData::Instance().Reset();
        CGData::Instance()->SetPlayMode(kTapGameId);
        CGData::Instance()->SetMode(CGData::kModeRace);
    }
    void TearDown() override
    {
        runner().reset();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
    }
    Dialog* Open(int score)
    {
        Dialog* dialog = Dialog::Create(scene, {this, &CDefeatDialogTest::OnResult},
                                        GameOf(CGData::Instance()->GetPlayMode()), score);
        Frames();
        return dialog;
    }
    // The praise picture's frame, or "" without one.
    static std::string Praise(const Dialog* dialog)
    {
        for (eng::Node* child : dialog->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                if (sprite->getSpriteFrame() && sprite != dialog->GetBackground())
                    return sprite->getSpriteFrame()->getName();
        return "";
    }
    static eng::TtfLabel* Text(const Dialog* dialog)
    {
        for (eng::Node* child : dialog->getChildren())
            if (auto* label = dynamic_cast<eng::TtfLabel*>(child))
                return label;
        return nullptr;
    }
    std::vector<unsigned char> SaveFile() const
    {
        std::ifstream in(dir.file("save.dat"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static int32_t WordAt(const std::vector<unsigned char>& bytes, size_t offset)
    {
        if (bytes.size() < offset + 4)
            return -1;
        return int32_t(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                       uint32_t(bytes[offset + 3]) << 24);
    }

    TempDir dir;
    HostCapture host;
    eng::Scene* scene = nullptr;
    std::vector<int> results;
};

TEST_F(CDefeatDialogTest, BooksTheScoreForEachGameAndMode)
{
    struct Case {
        int game, mode, best, score;
        int stored, leaderboard, highest;
        const char* praise;
        size_t bestOffset; // in the save file
    };
    const Case cases[] = {
        {kTapGameId, CGData::kModeRace, 40, 52, 52, 1, 52, "great.png", 8},
        {kTapGameId, CGData::kModeRace, 40, 35, 40, 1, 40, "cool.png", 8},
        {kTapGameId, CGData::kModeRace, 40, 12, 40, 1, 40, "", 8},
        {kTapGameId, CGData::kModeRace, 40, 40, 40, 1, 40, "great.png", 8},
        {kTapGameId, CGData::kModeArcade, 3, 7, 7, 1, 7, "great.png", 12},
        {kSortGameId, CGData::kModeRace, 9, 30, 30, 3, 30, "great.png", 16},
        {kSortGameId, CGData::kModeArcade, 50, 31, 50, 4, 50, "cool.png", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.game) + " mode " + std::to_string(c.mode) + " score " +
                     std::to_string(c.score));
        CGData::Instance()->SetPlayMode(c.game);
        CGData::Instance()->SetMode(c.mode);
        CGameData data;
        for (int slot = 0; slot < 4; ++slot)
            data.SetBest(slot, c.best);
        CGStorageData::Instance().Set(data);
        std::remove(dir.file("save.dat").c_str());
        host.sent.clear();

        Dialog* dialog = Open(c.score);

        const std::string id = CLAIdMgr::Instance().GetLeaderboardId(c.leaderboard);
        ASSERT_FALSE(id.empty()) << "la.txt names leaderboard " << c.leaderboard;
        const std::string key = std::to_string(c.game) + "-" + std::to_string(c.mode);
        const std::vector<HostMessage> expected = {
            {"@cmd@", "submit_score\x01\x02" + id + "," + std::to_string(c.score)},
            {"@analytics_event@",
             "Play," + key + ",Score=" + std::to_string(c.score) + "|HighScore=" + std::to_string(c.highest)},
        };
        EXPECT_EQ(host.sent, expected);
        const std::vector<unsigned char> file = SaveFile();
        EXPECT_EQ(WordAt(file, c.bestOffset), c.stored > c.best ? c.stored : -1)
            << "a new best is saved at once, and only then";
        EXPECT_EQ(Praise(dialog), c.praise);
        ASSERT_NE(Text(dialog), nullptr);
        EXPECT_EQ(Text(dialog)->getString(), "You have beaten " + std::to_string(c.score) +
                                                 " frogs.\n\nThe highest is " + std::to_string(c.highest));
        scene->removeAllChildren();
    }
}

TEST_F(CDefeatDialogTest, ScoreOfZeroIsNeitherSubmittedNorStored)
{
    const struct {
        int best;
        const char* praise;
    } cases[] = {{40, ""}, {0, "great.png"}};
    for (const auto& c : cases) {
        CGameData data;
        data.SetBest(0, c.best); // the tap race
        CGStorageData::Instance().Set(data);
        host.sent.clear();
        Dialog* dialog = Open(0);
        const std::vector<HostMessage> expected = {
            {"@analytics_event@", "Play,1-1,Score=0|HighScore=" + std::to_string(c.best)}};
        EXPECT_EQ(host.sent, expected) << "best " << c.best;
        EXPECT_TRUE(SaveFile().empty());
        EXPECT_EQ(Praise(dialog), c.praise) << "best " << c.best;
        EXPECT_EQ(CGStorageData::Instance().GameData().Best(0), c.best);
        scene->removeAllChildren();
    }
}

TEST_F(CDefeatDialogTest, TextFitsInsideThePictureAroundItsPlace)
{
    // Reset left a best of 0, so the six digits appear twice in the text, as score and as highest.
    Dialog* dialog = Open(123456);
    const eng::TtfLabel* text = Text(dialog);
    ASSERT_NE(text, nullptr);
    const float picture = dialog->GetBackground()->getContentSize().width;
    ASSERT_GT(picture, 600) << "the dialog picture";
    // The content size ignores scaling, so this proves that the text really had to shrink.
    EXPECT_GT(text->getContentSize().width, picture) << "at full size the text would overflow";
    // Half the drawn width. The text is centred on x = 365, so its edges lie this far to either
    // side, measured in the picture's own coordinates.
    const float half = text->getContentSize().width * text->getScaleX() / 2;
    EXPECT_EQ(text->getPosition(), dialog->Convert({365, 225})) << "the place stays";
    EXPECT_EQ(text->getScaleX(), text->getScaleY()) << "the shape stays";
    EXPECT_GE(365 - half, 50) << "a margin on the left";
    EXPECT_LE(365 + half, picture - 50) << "a margin on the right";
}

TEST_F(CDefeatDialogTest, ShareOnTheLeftAnswersTwoReplayOnTheRightAnswersOne)
{
    // Answering closes the dialog, so each button needs a new one.
    for (int result : {1, 2}) {
        results.clear();
        Dialog* dialog = Open(5);
        EXPECT_EQ(dialog->getLocalZOrder(), 1001);
        // Item 0 is replay, on the right, and answers 1; item 1 is share, on the left, and answers
        // 2.
        CMenuItemFrame* replay = dialog->GetMenuItem(0);
        CMenuItemFrame* share = dialog->GetMenuItem(1);
        ASSERT_TRUE(replay && share);
        EXPECT_EQ(replay->getPosition(), dialog->Convert({540, -120}));
        EXPECT_EQ(share->getPosition(), dialog->Convert({180, -120}));
        // The item's position is relative to its parent, and the added offset turns it into the
        // point Tap expects. It is taken now because the dialog may be gone after the tap.
        const eng::Vec2 at = (result == 1 ? replay : share)->getPosition() + eng::Vec2(400, 640);
        Frames(31); // presses count once it has faded in
        Tap(at);
        // Enough frames for the dialog to close. From here on the dialog and item pointers must
        // not be used.
        Frames(40);
        EXPECT_EQ(results, std::vector<int>{result});
        EXPECT_EQ(scene->getChildrenCount(), 0u) << "the dialog left";
    }
}

} // namespace
