// The hosts' hexadecimal text (host/shared/hex): every byte value there and
// back, either case read, and the texts that are not hexadecimal refused.
#include <gtest/gtest.h>

#include "hex.h"

#include <string>

namespace {

TEST(Hex, EveryByteRoundTripsThroughLowerCaseDigits)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += char(c);
    const std::string text = hexEncode(bytes);
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 6), "000102");
    EXPECT_EQ(text.substr(506), "fdfeff");
    std::string back;
    ASSERT_TRUE(hexDecode(text, back));
    EXPECT_EQ(back, bytes);
}

TEST(Hex, DecodingReadsEitherCaseAndRefusesWhatIsNotHex)
{
    const struct {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},     {"4a6B", true, "Jk"}, {"00ff", true, std::string("\0\xff", 2)},
        {"abc", false, ""}, // odd length
        {"4g", false, ""},  // not a digit
        {"4 ", false, ""},  {"-1", false, ""},
    };
    for (const auto& c : cases) {
        std::string out = "left over";
        EXPECT_EQ(hexDecode(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

} // namespace
