// Bitmap-font labels: values, line splitting, centring by spaces, child lines
// and their places, block size and colour.
#include <gtest/gtest.h>

#include "label.h"

#include "eng/ref.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

namespace {

// Each test builds an autoreleased label and compares its text, positions and sizes with values
// worked out by hand from the cell size. The label itself draws the first line and holds the
// remaining lines as child labels, so Lines joins the two into one list for comparing. Two texts
// exist side by side: the one being drawn, which SetVal changes, and the block text given to
// SetString. No renderer is needed, as nothing is drawn.
class CLabelTest : public ::testing::Test {
protected:
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // The first line and the texts of the child lines.
    static std::vector<std::string> Lines(const CLabel* label)
    {
        std::vector<std::string> lines{label->getString()};
        for (const CLabel* line : label->GetLines())
            lines.push_back(line->getString());
        return lines;
    }
};

TEST_F(CLabelTest, FillStringCentresWithTheOddSpaceOnTheRight)
{
    const struct {
        const char* line;
        int width;
        const char* filled;
    } cases[] = {{"ab", 5, " ab  "}, {"ab", 4, " ab "}, {"abc", 3, "abc"}, {"abcd", 2, "abcd"}, {"", 3, "   "}};
    // "ab" in 5 leaves 3 spaces, 1 on the left and 2 on the right. A line already as wide as the
    // target or wider comes back uncut.
    for (const auto& c : cases)
        EXPECT_EQ(CLabel::FillString(c.line, c.width), c.filled) << c.line << " in " << c.width;
}

TEST_F(CLabelTest, ValueLabelShowsDecimalAndHasNoBlockUntilSetString)
{
    CLabel* label = CLabel::labelWithValue(0, "number1.png", 48, 96, 46);
    EXPECT_EQ(label->getString(), "0");
    label->SetVal(12);
    EXPECT_EQ(label->getString(), "12");
    EXPECT_EQ(label->GetVal(), 12);
    label->SetVal(-3);
    EXPECT_EQ(label->getString(), "-3");
    // SetVal changes only the drawn text; the block size and the block text stay empty because
    // SetString was never called.
    EXPECT_EQ(label->GetContentSize(), eng::Size(0, 0));
    EXPECT_EQ(label->GetString(), "");
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

TEST_F(CLabelTest, SplitsAtLineFeedsOrElseAtBackslashN)
{
    // Expected lines are padded to the longest one. In the case with both separators, the second
    // line keeps its backslash and n as text and is 3 characters long, so "a" becomes " a ". In
    // the case with a leading line feed the longest line has 1 character, so the empty line turns
    // into one space.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},       // a trailing separator adds no line
        {"\na", {" ", "a"}},          // a leading one gives an empty line
        {"a\\nbc", {"a ", "bc"}},     // backslash-n when there is no line feed
        {"a\n\\nb", {" a ", "\\nb"}}, // with both, line feeds only, in every line
        {"abc", {"abc"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        CLabel* label = CLabel::labelWithValue(c.text);
        EXPECT_EQ(Lines(label), c.lines) << c.text;
    }
}

TEST_F(CLabelTest, FilledLinesAreCentredAndPlacedOneCellBelowEachOther)
{
    CLabel* label = CLabel::labelWithValue("Hi\n\nHello");
    EXPECT_EQ(Lines(label), (std::vector<std::string>{" Hi  ", "     ", "Hello"}));
    ASSERT_EQ(label->GetLines().size(), 2u);
    // Line places are centres measured from the first line's lower left corner. Five cells of 48
    // put the middle at x = 120; y starts at half a cell, 40, and drops by 80 for each line,
    // giving -40 and -120.
    EXPECT_EQ(label->GetLines()[0]->getPosition(), eng::Vec2(5 * 48 / 2, 40 - 80));
    EXPECT_EQ(label->GetLines()[1]->getPosition(), eng::Vec2(5 * 48 / 2, 40 - 160));
    EXPECT_EQ(label->GetContentSize(), eng::Size(5 * 48, 3 * 80));
    label->SetSize(24);
    // The height follows the width in proportion: halving 48 to 24 also takes the line height from
    // 80 to 40.
    EXPECT_EQ(label->GetContentSize(), eng::Size(5 * 24, 3 * 40));
}

TEST_F(CLabelTest, UnfilledLinesStartAtTheFirstLinesLeftEdge)
{
    CLabel* label = CLabel::labelWithValue("x", "number1.png", 10, 20, 46);
    label->SetString("abcd\nab\nabc", false);
    EXPECT_EQ(Lines(label), (std::vector<std::string>{"abcd", "ab", "abc"}));
    // Unpadded lines have their own widths, so each centre is half its own length: 2 cells of 10
    // give x = 10 and 3 give 15. Each line then begins at x = 0, like the first.
    EXPECT_EQ(label->GetLines()[0]->getPosition(), eng::Vec2(2 * 10 / 2, 10 - 20));
    EXPECT_EQ(label->GetLines()[1]->getPosition(), eng::Vec2(3 * 10 / 2, 10 - 40));
    EXPECT_EQ(label->GetLines()[1]->getCellHeight(), 20) << "child lines share the sheet";
}

TEST_F(CLabelTest, SecondSetStringReplacesTheChildLines)
{
    CLabel* label = CLabel::labelWithValue("a\nb\nc");
    label->SetString("d\ne\nf", true);
    // The children of the earlier text must go first, or there would be four here.
    EXPECT_EQ(label->getChildrenCount(), 2u);
    EXPECT_EQ(Lines(label), (std::vector<std::string>{"d", "e", "f"}));
    label->SetString("g", true);
    EXPECT_EQ(label->getChildrenCount(), 0u);
    label->SetVal(5);
    // The drawn text is now "5" while the block text remains "g", so the two getters disagree
    // after SetVal.
    EXPECT_EQ(label->GetString(), "g") << "SetVal leaves the text";
}

TEST_F(CLabelTest, ColourReachesEveryLineOrOnlyTheFirst)
{
    CLabel* label = CLabel::labelWithValue("a\nb");
    const eng::Color3B red{255, 0, 0}, blue{0, 0, 255};
    label->setColor(red);
    EXPECT_EQ(label->getColor(), red);
    EXPECT_EQ(label->GetLines()[0]->getColor(), red);
    label->setHeadColor(blue);
    EXPECT_EQ(label->getColor(), blue);
    EXPECT_EQ(label->GetLines()[0]->getColor(), red);
}

} // namespace
