// Frame look-ups by short name, numbered sets with their fall-backs and the
// four-direction sets, against frames put in the cache by the test.
#include <gtest/gtest.h>

#include "framemgr.h"

#include "eng/spriteframecache.h"
#include "picture_fixtures.h"

#include <string>
#include <vector>

namespace {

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
        return name + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_F(CFrameMgrTest, GetFrameAppendsPng)
{
    fixtures::addFrames({"frog1.png"});
    ASSERT_NE(CFrameMgr::Instance()->GetFrame("frog1"), nullptr);
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog1")->getName(), "frog1.png");
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog2"), nullptr);
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame("frog1.png"), nullptr);
}

TEST_F(CFrameMgrTest, NumberedSetsAndTheirFallBacks)
{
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
    CFrameMgr::FRAMES* empty = CFrameMgr::Instance()->GetFrames(name);
    fixtures::addFrames({(name + "-1.png").c_str()});
    EXPECT_EQ(CFrameMgr::Instance()->GetFrames(name), empty);
    EXPECT_TRUE(empty->empty()) << "an empty set stays empty";

    const std::string kept = Unique("k");
    fixtures::addFrames({(kept + "-1.png").c_str()});
    CFrameMgr::FRAMES* set = CFrameMgr::Instance()->GetFrames(kept);
    CFrameMgr::Instance()->ClearUnused();
    EXPECT_EQ(CFrameMgr::Instance()->GetFrame(kept + "-1"), set->at(0)) << "frames in a set are in use";
}

TEST_F(CFrameMgrTest, CharacterFacingLeftOnlyUsesItsLeftFramesEverywhere)
{
    const std::string name = Unique("b");
    fixtures::addFrames({(name + "_l_1.png").c_str(), (name + "_l_2.png").c_str()});
    CFrameMgr::CharFrames* set = CFrameMgr::Instance()->GetCharFrames(name);
    const std::vector<std::string> left{name + "_l_1.png", name + "_l_2.png"};
    for (const CFrameMgr::FRAMES* frames : {&set->Left_, &set->Right_, &set->Up_, &set->Down_})
        EXPECT_EQ(Names(*frames), left);
    EXPECT_EQ(CFrameMgr::Instance()->GetCharFrames(name), set);
}

TEST_F(CFrameMgrTest, MissingDirectionsBorrowFromTheRight)
{
    const std::string name = Unique("c");
    fixtures::addFrames({(name + "_l_1.png").c_str(), (name + "_r_1.png").c_str(), (name + "_u_1.png").c_str()});
    CFrameMgr::CharFrames* set = CFrameMgr::Instance()->GetCharFrames(name);
    EXPECT_EQ(Names(set->Up_), std::vector<std::string>{name + "_u_1.png"});
    EXPECT_EQ(Names(set->Down_), std::vector<std::string>{name + "_r_1.png"});
    CFrameMgr::FRAMES extra;
    EXPECT_EQ(CFrameMgr::Instance()->LoadFrame(extra, name, "l"), 1);
    EXPECT_EQ(CFrameMgr::Instance()->LoadFrame(extra, name, "r"), 2) << "appends without clearing";
}

} // namespace
