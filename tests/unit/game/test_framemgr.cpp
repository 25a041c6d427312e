// Frame look-ups by short name, numbered sets with their fall-backs and the
// four-direction sets, against frames put in the cache by the test.
#include <gtest/gtest.h>

#include "framemgr.h"
#include "picture_fixtures.h"

#include "eng/sprite.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

#include <string>
#include <vector>

namespace {

// The manager is a singleton that keeps its sets between tests, while the frame cache is emptied
// after each one. A set name used by two tests would bring back the first one's set, which is why
// names go through Unique.
class CFrameMgrTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::AutoreleasePool::instance().drain();
    }

    static std::vector<std::string> Names(const CFrameMgr::FRAMES& frames)
    {
        std::vector<std::string> names;
        for (const eng::SpriteFrame* f : frames)
            names.push_back(f->getName());
        return names;
    }
    // Each test uses its own names: sets are kept for the whole run.
    static std::string Unique(const std::string& name)
    {
        // In NumberedSetsAndTheirFallBacks, "a" becomes "aNumberedSetsAndTheirFallBacks".
        return name + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_F(CFrameMgrTest, GetFrameAppendsPng)
{
    fixtures::addFrames({"frog1.png"});
    ASSERT_NE(CFrameMgr::Instance()->GetFrame("frog1"), nullptr);
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog1")->getName(), "frog1.png");
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog2"), nullptr);
    // The suffix is added even to a name that has one, so this looks for "frog1.png.png".
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog1.png"), nullptr);
}

TEST_F(CFrameMgrTest, NumberedSetsAndTheirFallBacks)
{
    // One case for each rule: numbered frames win over the plain one, the plain one serves when
    // there are no numbers, counting stops at the first gap so c-3 is not reached, and no frames
    // give an empty set.
    const struct {
        const char* name;
        std::vector<std::string> cache;
        std::vector<std::string> set;
    } cases[] = {
        {"a", {"a-1.png", "a-2.png", "a-3.png", "a.png"}, {"a-1.png", "a-2.png", "a-3.png"}},
        {"b", {"b.png"}, {"b.png"}},
        {"c", {"c-1.png", "c-3.png"}, {"c-1.png"}},
        {"d", {}, {}},
    };
    for (const auto& c : cases) {
        const std::string name = Unique(c.name);
        // substr(1) cuts the one-letter case name and puts the unique name in its place, turning
        // "a-1.png" into name + "-1.png". A longer case name would break this.
        for (const std::string& frame : c.cache)
            fixtures::addFrames({(name + frame.substr(1)).c_str()});
        std::vector<std::string> expected;
        for (const std::string& frame : c.set)
            expected.push_back(name + frame.substr(1));
        EXPECT_EQ(Names(*CFrameMgr::Instance()->GetFrames(name)), expected) << c.name;
    }
}

TEST_F(CFrameMgrTest, SetsAreBuiltOnceAndKeepTheirFrames)
{
    const std::string name = Unique("e");
    // Asking before the frame exists fixes the set as empty; the frame added next is not picked
    // up, and the same pointer comes back.
    CFrameMgr::FRAMES* empty = CFrameMgr::Instance()->GetFrames(name);
    fixtures::addFrames({(name + "-1.png").c_str()});
    EXPECT_EQ(CFrameMgr::Instance()->GetFrames(name), empty);
    EXPECT_TRUE(empty->empty()) << "an empty set stays empty";

    const std::string kept = Unique("k");
    fixtures::addFrames({(kept + "-1.png").c_str()});
    CFrameMgr::FRAMES* set = CFrameMgr::Instance()->GetFrames(kept);
    // The set's own hold on the frame has to be enough to carry it through this clean-up.
    CFrameMgr::Instance()->ClearUnused();
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame(kept + "-1"), set->at(0)) << "frames in a set are in use";
}

TEST_F(CFrameMgrTest, RemovingASheetDropsItsSetsOnceNothingShowsThem)
{
    fixtures::TempDir dir;
    // Both sets come from one sheet: a has two frames that nothing shows, and b has one that a
    // sprite will show. The split lets one RemoveSheet call be seen dropping one set and keeping
    // the other.
    const std::string a = Unique("a"), b = Unique("b"), picture = dir / "sheet.png";
    fixtures::writePng(picture, 8, 8, [](int, int) { return fixtures::kGreen; });
    std::string frames;
    for (const std::string& name : {a + "-1", a + "-2", b + "-1"})
        frames += "<frame name=\"" + name +
                  ".png\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" "
                  "original-width=\"4\" original-height=\"4\"/>";
    fixtures::writeText(dir / "sheet.plist", "<spritesheet version=\"1\" image=\"sheet.png\" width=\"8\" "
                                             "height=\"8\">" +
                                                 frames + "</spritesheet>");
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(dir / "sheet.plist", picture));
    CFrameMgr* mgr = CFrameMgr::Instance();
    ASSERT_EQ(mgr->GetFrames(a)->size(), 2u);
    CFrameMgr::FRAMES* shown = mgr->GetFrames(b);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(shown->at(0));
    // Keeps the sprite alive through the drain below, so that the test decides with its release
    // when the frame stops being shown.
    sprite->retain();
    eng::AutoreleasePool::instance().drain(); // as between frames

    mgr->RemoveSheet(dir / "sheet.plist");
    EXPECT_EQ(mgr->GetFrame(a + "-1"), nullptr) << "the sheet's frames left the cache";
    EXPECT_TRUE(mgr->GetFrames(a)->empty()) << "a set nothing shows went with them";
    EXPECT_EQ(mgr->GetFrames(b), shown) << "a shown set stays where it was";
    ASSERT_EQ(shown->size(), 1u);
    // Used as a probe: a texture that something still holds survives this call and can be found by
    // its key.
    eng::TextureCache::instance().removeUnusedTextures();
    EXPECT_NE(eng::TextureCache::instance().getTextureForKey(picture), nullptr) << "still shown";

    sprite->release();
    // The first removal kept b's set because it was shown. Releasing the sprite doesn't drop that
    // set by itself; this second call does, and only then can the texture go.
    mgr->RemoveSheet(dir / "sheet.plist");
    eng::TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(picture), nullptr) << "nothing holds the picture";
}

TEST_F(CFrameMgrTest, CharacterFacingLeftOnlyUsesItsLeftFramesEverywhere)
{
    const std::string name = Unique("b");
    fixtures::addFrames({(name + "_l_1.png").c_str(), (name + "_l_2.png").c_str()});
    // With only left frames cached, the other three directions are filled from the left as well.
    CFrameMgr::CharFrames* set = CFrameMgr::Instance()->GetCharFrames(name);
    const std::vector<std::string> left{name + "_l_1.png", name + "_l_2.png"};
    for (const CFrameMgr::FRAMES* frames : {&set->Left_, &set->Right_, &set->Up_, &set->Down_})
        EXPECT_EQ(Names(*frames), left);
    // Direction sets are kept too: a second request gives the same object.
    EXPECT_EQ(CFrameMgr::Instance()->GetCharFrames(name), set);
}

TEST_F(CFrameMgrTest, MissingDirectionsBorrowFromTheRight)
{
    const std::string name = Unique("c");
    // Left, right and up exist but down does not. Up must keep its own frame, while down takes the
    // right one.
    fixtures::addFrames({(name + "_l_1.png").c_str(), (name + "_r_1.png").c_str(), (name + "_u_1.png").c_str()});
    CFrameMgr::CharFrames* set = CFrameMgr::Instance()->GetCharFrames(name);
    EXPECT_EQ(Names(set->Up_), std::vector<std::string>{name + "_u_1.png"});
    EXPECT_EQ(Names(set->Down_), std::vector<std::string>{name + "_r_1.png"});
    CFrameMgr::FRAMES extra;
    // The result is the list's size after loading, not the number added: "l" makes it 1, and "r"
    // adds one more and gives 2.
    EXPECT_EQ(CFrameMgr::Instance()->LoadFrame(extra, name, "l"), 1);
    EXPECT_EQ(CFrameMgr::Instance()->LoadFrame(extra, name, "r"), 2) << "appends without clearing";
}

} // namespace
