// Text for Java: whatever bytes the game sends become well-formed UTF-16 whole,
// and Java's UTF-16 reaches the game as the UTF-8 a file system expects.
#include <gtest/gtest.h>

#include "javatext.h"

namespace {

TEST(Utf16FromUtf8, KeepsWellFormedTextAndReplacesEachStrayByte)
{
    const std::u16string r(1, u'\xfffd');
    const struct {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"hide_ad", u"hide_ad"},
        {"exit\x01\x02rate", u"exit\x01\x02rate"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)}, // a zero byte does not end the text
        {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac", u"gr\u00fc\u00df \u20ac"},
        {"\xf0\x9f\x90\xb8", u"\U0001F438"}, // beyond 16 bits: a surrogate pair
        {"\xff", r},
        {"\xe9t\xe9", r + u"t" + r},         // Latin-1
        {"\xe2\x82", r + r},                 // cut short at the end
        {"\xc0\xaf", r + r},                 // overlong "/"
        {"\xed\xa0\x80", r + r + r},         // an encoded surrogate
        {"\xf4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16FromUtf8(c.in), c.out) << c.in;
}

TEST(Utf8FromUtf16, WritesStandardUtf8AndRefusesZero)
{
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"/sdcard/Android", "/sdcard/Android"},
        {u"gr\u00fc\u00df \u20ac", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac"},
        {u"\U0001F438", "\xf0\x9f\x90\xb8"},            // a pair is one four-byte sequence
        {u"a\xd800z", "a\xed\xa0\x80z"},                // a lone high surrogate
        {u"\xdc00", "\xed\xb0\x80"},                    // a lone low surrogate
        {std::u16string(u"\xd800", 1), "\xed\xa0\x80"}, // a high surrogate at the very end
        {u"", ""},
    };
    for (const auto& c : cases) {
        std::optional<std::string> out = utf8FromUtf16(c.in);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, c.out);
    }
    EXPECT_FALSE(utf8FromUtf16(std::u16string(u"a\0b", 3)));
}

TEST(JavaText, WellFormedTextMakesTheRoundTrip)
{
    const std::string text = "share\x01\x02I have beaten 12 frogs \xf0\x9f\x90\xb8 \xc3\xa9";
    EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(text)).value_or(""), text);
}

} // namespace
