// The window's message boxes: which input they take from the game, when they
// close, that they reach the picture, and how their text is broken into lines.
#include <gtest/gtest.h>

#include "messageoverlay.h"

#include "eng/events.h"
#include "eng/output.h"
#include "eng/scenerunner.h"
#include "eng/ttflabel.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The boxes' nodes the tests leave to the engine's pool go with it at the end.
struct DrainThePoolAtTheEnd : ::testing::Environment {
    void TearDown() override { eng::SceneRunner::instance().reset(); }
};
const auto* const kDrain = ::testing::AddGlobalTestEnvironment(new DrainThePoolAtTheEnd);

// The window's input as the game receives it, with the boxes in front.
struct Boxes {
    // Declared before input, so it is destroyed after the handlers that inFront made from it.
    MessageOverlay overlay;
    // What got past the boxes, in order of arrival: "touch 0" for a phase, "key 6+" for a press
    // and "Return-" for a release.
    Log game;
    eng::InputHandlers input;

    Boxes()
    {
        eng::InputHandlers toGame;
        toGame.touch = [this](eng::TouchPhase phase, int, eng::Vec2) {
            game.push_back("touch " + std::to_string(int(phase)));
        };
        toGame.key = [this](int code, bool pressed) {
            game.push_back("key " + std::to_string(code) + (pressed ? "+" : "-"));
        };
        toGame.namedKey = [this](const std::string& name, bool pressed) {
            game.push_back(name + (pressed ? "+" : "-"));
        };
        input = overlay.inFront(toGame);
    }
    void click()
    {
        input.touch(eng::TouchPhase::Began, 0, {400, 640});
        input.touch(eng::TouchPhase::Moved, 0, {410, 640});
        input.touch(eng::TouchPhase::Ended, 0, {410, 640});
    }
    void press(const std::string& name)
    {
        input.namedKey(name, true);
        input.namedKey(name, false);
    }
    size_t shownNodes() const { return eng::SceneRunner::instance().getOverlay()->getChildrenCount(); }
    // The title of the box in front, or "" when none shows.
    std::string shownTitle() const
    {
        for (eng::Node* node : eng::SceneRunner::instance().getOverlay()->getChildren())
            if (auto* label = dynamic_cast<eng::TtfLabel*>(node))
                return label->getString();
        return "";
    }
    // The titles of the boxes as they close, one click each.
    Log closeAll()
    {
        Log titles;
        while (overlay.count()) {
            titles.push_back(shownTitle());
            click();
        }
        return titles;
    }
};

TEST(MessageOverlay, WithoutABoxEveryInputReachesTheGame)
{
    Boxes boxes;
    boxes.click();
    boxes.press("Return");
    // The Back key comes by code and not by name, which is a separate handler to wrap. It is
    // pressed without a release, so the log ends in "key 6+".
    boxes.input.key(eng::KeyCode::Back, true);
    EXPECT_EQ(boxes.game, (Log{"touch 0", "touch 1", "touch 2", "Return+", "Return-", "key 6+"}));
    EXPECT_EQ(boxes.shownNodes(), 0u);
}

TEST(MessageOverlay, AClickEnterOrTheBackKeyClosesTheBoxInFrontAndNeverReachesTheGame)
{
    Boxes boxes;
    boxes.overlay.show("One", "first");
    boxes.overlay.show("Two", "second");
    boxes.overlay.show("Three", "third");
    EXPECT_GT(boxes.shownNodes(), 0u) << "the first box is drawn at once";
    boxes.press("D");
    EXPECT_EQ(boxes.overlay.count(), 3u) << "another key is taken but closes nothing";
    // A whole click takes away one box, not one for each of its three phases: the count goes from
    // 3 to 2.
    boxes.click();
    EXPECT_EQ(boxes.overlay.count(), 2u);
    boxes.press("Keypad Enter");
    EXPECT_EQ(boxes.overlay.count(), 1u);
    boxes.input.key(eng::KeyCode::Back, true);
    boxes.input.key(eng::KeyCode::Back, false);
    EXPECT_EQ(boxes.overlay.count(), 0u);
    EXPECT_EQ(boxes.shownNodes(), 0u);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(boxes.game.empty()) << boxes.game.front();
    boxes.press("Return");
    EXPECT_EQ(boxes.game, (Log{"Return+", "Return-"})) << "with the last box gone, input is the game's again";
}

TEST(MessageOverlay, AReplacedBoxGivesItsPlaceToOthersUntilItCloses)
{
    struct Case {
        const char* what;
        size_t replaced; // 0: the box in front
        std::vector<MessageOverlay::Box> by;
        Log titles;
    };
    const Case cases[] = {
        {"in front, by two", 0, {{"A", ""}, {"B", ""}}, {"A", "B", "Two"}},
        {"queued, by two", 1, {{"A", ""}, {"B", ""}}, {"One", "A", "B"}},
        {"in front, by none", 0, {}, {"Two"}},
    };
    for (const Case& c : cases) {
        Boxes boxes;
        const uint64_t numbers[] = {boxes.overlay.show("One", "first"), boxes.overlay.show("Two", "second")};
        boxes.overlay.replace(numbers[c.replaced], c.by);
        EXPECT_EQ(boxes.closeAll(), c.titles) << c.what;
    }
    Boxes boxes;
    uint64_t closed = boxes.overlay.show("One", "first");
    boxes.click();
    boxes.overlay.show("Two", "second");
    boxes.overlay.replace(closed, {{"A", ""}});
    EXPECT_EQ(boxes.closeAll(), (Log{"Two"})) << "a closed box is replaced by nothing";
}

TEST(MessageOverlay, WhatBeganBeforeTheBoxEndsInTheGame)
{
    Boxes boxes;
    // A touch and a key are both held down when the box appears. Whoever got the press gets the
    // release too, otherwise the game would be left with a finger or key that never lifts.
    boxes.input.touch(eng::TouchPhase::Began, 0, {1, 1});
    boxes.input.namedKey("Return", true);
    boxes.overlay.show("Box", "text");
    boxes.input.touch(eng::TouchPhase::Moved, 0, {2, 2});
    boxes.input.touch(eng::TouchPhase::Ended, 0, {2, 2});
    boxes.input.namedKey("Return", false);
    EXPECT_EQ(boxes.game, (Log{"touch 0", "Return+", "touch 1", "touch 2", "Return-"}));
    EXPECT_EQ(boxes.overlay.count(), 1u) << "the ends of input the box never had do not close it";
}

TEST(MessageOverlay, WhatBeganOverTheBoxStaysWithItAfterItCloses)
{
    Boxes boxes;
    boxes.overlay.show("Box", "text");
    boxes.input.namedKey("Return", true);
    // Goes down while the box is open and lifts after the key has closed it. By then no box is
    // left, so the overlay has to remember whose touch it was.
    boxes.input.touch(eng::TouchPhase::Began, 0, {1, 1});
    boxes.input.namedKey("Return", false); // closes the box
    boxes.input.touch(eng::TouchPhase::Ended, 0, {1, 1});
    EXPECT_TRUE(boxes.game.empty()) << "the game sees no release without its press";
}

TEST(MessageOverlay, ABoxAppearingOrClosingBringsADrawnFrame)
{
    auto target = eng::Output::createOffscreen(80, 128);
    ASSERT_TRUE(target);
    eng::SceneRunner& runner = eng::SceneRunner::instance();
    // The runner is shared by the whole process and is handed a pointer into target, so it is
    // reset at the end while target still exists.
    runner.setRenderer(&target->renderer());
    auto drawn = [&runner] { return runner.mainLoop(1.0f / 60); };
    Boxes boxes;
    // Uses up the first frame, whatever it draws, so that the next call shows what an unchanged
    // scene does.
    drawn();
    EXPECT_FALSE(drawn()) << "nothing changed";
    boxes.overlay.show("Box", "text");
    EXPECT_TRUE(drawn());
    EXPECT_FALSE(drawn()) << "a box that stays is not drawn again";
    boxes.click();
    EXPECT_TRUE(drawn()) << "the scene shows again";
    runner.reset();
}

TEST(MessageOverlay, TheScenesOverlayGoesWithTheBoxes)
{
    {
        MessageOverlay overlay;
        EXPECT_NE(eng::SceneRunner::instance().getOverlay(), nullptr);
    }
    EXPECT_EQ(eng::SceneRunner::instance().getOverlay(), nullptr);
}

TEST(MessageOverlay, TextIsBrokenAtSpacesIntoLinesThatFit)
{
    // Columns count characters and not bytes: four accented letters take eight bytes and still fit
    // in 4. A word longer than the line is cut, "abcdefghijkl" at 5 into "abcde" and "fghij", and
    // its rest shares a line with the next word. Text past maxLines is replaced by an ellipsis
    // that takes the last line, so six letters in three lines give a, b and the ellipsis.
    const struct {
        const char* text;
        size_t columns, maxLines;
        const char* lines;
    } cases[] = {
        {"short", 10, 5, "short"},
        {"one two three four", 9, 5, "one two\nthree\nfour"},
        {"exactly 9", 9, 5, "exactly 9"},
        {"kept\nline feeds\n\nand a blank", 20, 5, "kept\nline feeds\n\nand a blank"},
        {"trailing line feeds go\n\n", 30, 5, "trailing line feeds go"},
        {"abcdefghijkl mn", 5, 5, "abcde\nfghij\nkl mn"},
        {"\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9", 4, 5, "\u00e9\u00e9\u00e9\u00e9\n\u00e9\u00e9"},
        {"a b c d e f", 1, 3, "a\nb\n\u2026"},
        {"", 5, 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapText(c.text, c.columns, c.maxLines), c.lines) << c.text;
}

} // namespace
