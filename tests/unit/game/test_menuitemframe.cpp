// Buttons: picture look-up and fall-backs, captions, switch states and the
// radio group.
#include <gtest/gtest.h>

#include "menuitemframe.h"
#include "picture_fixtures.h"

#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/ttflabel.h"

namespace {

// Builds menu buttons from cached sprite frames and reads back which frame each picture shows,
// with no scene running. The shared frame cache is filled before each test and emptied after it,
// so frame names resolve only inside a test. Items are held by raw pointers that nobody deletes,
// and the pool is drained at the end of each test. Switch items add a state that picks the
// picture, and a group keeps one of them selected.
class CMenuItemFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::addFrames({"full1.png", "full2.png", "full3.png", "plain.png", "sw1.png", "sw2.png", "sw3.png"}, 120,
                            96);
    }
    void TearDown() override
    {
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::AutoreleasePool::instance().drain();
    }
    static std::string Shown(const eng::Node* picture)
    {
        // The cast is unchecked: pass a sprite that has a frame, not null and not a label.
        return static_cast<const eng::Sprite*>(picture)->getSpriteFrame()->getName();
    }
    static void Nothing(eng::MenuItem*) {}
};

TEST_F(CMenuItemFrameTest, PicturesFromNumberedFramesOrThePlainOne)
{
    CMenuItemFrame* full = CMenuItemFrame::Create("full", Nothing);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(Shown(full->getNormalImage()), "full1.png");
    EXPECT_EQ(Shown(full->getSelectedImage()), "full2.png");
    EXPECT_EQ(Shown(full->getDisabledImage()), "full3.png");
    CMenuItemFrame* plain = CMenuItemFrame::Create("plain", Nothing);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Shown(plain->getNormalImage()), "plain.png");
    // A plain frame stands for the normal picture alone; the item is still created without a
    // selected one.
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    EXPECT_EQ(CMenuItemFrame::Create("none", Nothing), nullptr);
    EXPECT_EQ(CMenuItemFrame::Create("none.png", Nothing), nullptr) << "an image file name never means frames";
}

TEST_F(CMenuItemFrameTest, CaptionIsHalfTheHeightAndCentred)
{
    CMenuItemFrame* item = CMenuItemFrame::Create("full", "Go", Nothing);
    auto* caption = dynamic_cast<eng::TtfLabel*>(item->GetNode());
    ASSERT_NE(caption, nullptr);
    // The frames are 96 high, so the font is 96 / 2 = 48 and the centre of 120 x 96 is (60, 48).
    EXPECT_EQ(caption->getFontSize(), 48);
    EXPECT_EQ(caption->getPosition(), eng::Vec2(60, 48));
    item->SetText("Stop");
    // SetText changes the label in place, so a pointer taken earlier stays good.
    EXPECT_EQ(item->GetNode(), caption);
    EXPECT_EQ(caption->getString(), "Stop");
    item->setPosition(100, 200);
    // The rectangle is centred on the position: 100 - 60 = 40 and 200 - 48 = 152.
    EXPECT_EQ(item->GetRect(), eng::Rect(40, 152, 120, 96));
}

TEST_F(CMenuItemFrameTest, SwitchShowsItsStateAndRadioGroupSelectsOne)
{
    CSwitchMenuItem* a = CSwitchMenuItem::itemFromFrameName("sw", Nothing);
    CSwitchMenuItem* b = CSwitchMenuItem::itemFromFrameName("sw", Nothing);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Shown(a->getNormalImage()), "sw1.png");
    // State 1 shows picture 2; with true as the second argument the item is also disabled, while
    // state 0 would enable it.
    a->Switch(1, true);
    EXPECT_EQ(Shown(a->getNormalImage()), "sw2.png");
    EXPECT_FALSE(a->isEnabled());
    a->Switch(0, false);
    EXPECT_FALSE(a->isEnabled()) << "without enable the state alone changes";

    CGroupSwitchMeniItems group;
    // The previous switch left the item disabled, so it is enabled again before it joins the
    // group.
    a->Switch(0, true);
    group.AddItem(a);
    group.AddItem(b);
    EXPECT_EQ(group.GetCurSel(), 0);
    EXPECT_EQ(a->GetIndex(), 1);
    EXPECT_EQ(b->GetIndex(), 0);
    // 0 is already selected, 2 is one past the end and -1 is below it; none moves the selection.
    for (int bad : {0, 2, -1})
        group.SetCurSel(bad);
    EXPECT_EQ(group.GetCurSel(), 0);
    group.SetCurSel(1);
    EXPECT_EQ(a->GetIndex(), 0);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(b->GetIndex(), 1);
    EXPECT_FALSE(b->isEnabled());
}

} // namespace
