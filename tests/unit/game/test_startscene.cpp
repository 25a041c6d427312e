// The featured card's one-line name.
#include <gtest/gtest.h>

#include "startscene.h"

namespace {

TEST(CFeaturedItem, NameStrJoinsTheTrimmedLinesWithSpaces)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Mossmere", "Mossmere"},
        {"Reed\\nWick", "Reed Wick"},       // the escape is a line feed
        {"Reed \\n  Wick \r", "Reed Wick"}, // each piece trimmed
        {"\\nLead", " Lead"},               // an empty first line still takes its space
        {"Two\\n\\nGaps", "Two  Gaps"},
        {"Trailing\\n", "Trailing"}, // nothing after the last line feed
        {"Comma\\255here", "Comma,here"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFeaturedItem::NameStr(c.name), c.shown) << c.name;
}

} // namespace
