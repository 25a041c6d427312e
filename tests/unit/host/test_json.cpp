// JSON strings of the drive protocol's answers: escapes, and well-formed UTF-8
// whatever bytes the game or downloaded content hands over.
#include <gtest/gtest.h>

#include "json.h"

namespace {

TEST(JsonString, EscapesAndKeepsOnlyWellFormedUtf8)
{
    // A literal of n replacement characters (U+FFFD).
    auto replaced = [](int n) {
        std::string out = "\"";
        while (n-- > 0)
            out += "\xef\xbf\xbd";
        return out + "\"";
    };
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c\nd\te\r", "\"a\\\"b\\\\c\\nd\\te\\r\""},
        {"share\x01\x02hi\x7f", "\"share\\u0001\\u0002hi\\u007f\""},
        {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x90\xb8", "\"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x90\xb8\""},
        {"\xff", replaced(1)},             // never in UTF-8
        {"\xe9", replaced(1)},             // a Latin-1 letter
        {"\xc3", replaced(1)},             // cut short at the end
        {"\xe2\x82", replaced(2)},         // cut short, then a lone continuation byte
        {"\xc0\xaf", replaced(2)},         // an overlong "/"
        {"\xed\xa0\x80", replaced(3)},     // a surrogate
        {"\xf4\x90\x80\x80", replaced(4)}, // beyond U+10FFFF
        {"\x80"
         "x",
         "\"\xef\xbf\xbd"
         "x\""}, // a lone continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

} // namespace
