// The host-input vocabulary: every input the recorder writes reads back as
// the same input, words keep any text, and values out of bounds are refused.
#include <gtest/gtest.h>

#include "hostinput.h"

namespace {

TEST(RecordWordTest, AnyTextIsOneWordAndComesBack)
{
    // The texts with a percent sign are there because an escape written with one would damage them
    // unless the sign itself were escaped: "%41" has to come back as three characters and not as
    // "A".
    for (std::string text : {"", "plain", "two words", "100%", "\x01\x02tab\there\n", "\xc3\xa9t\xc3\xa9", "%41"}) {
        std::string word = recordWord(text);
        EXPECT_EQ(word.find_first_of(" \t\n"), std::string::npos) << word;
        // An empty text still needs a visible word, or the fields after it would move up by one
        // when a line is split at its spaces.
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(recordText(word), text) << word;
    }
}

// Written, read and written again gives the same line, so the replay reads
// exactly what the recorder meant.
TEST(HostInputTest, EveryInputReadsBackAsWritten)
{
    const HostInput inputs[] = {
        input::Touch{eng::TouchPhase::Cancelled, kMaxFinger, {0.1f, -1280.5f}},
        input::Key{6, true},
        input::NamedKey{"Left", false},
        input::Background{},
        input::Foreground{},
        input::Recreate{},
        input::Clock{kMaxEpoch},
        input::Outgoing{"submit_score", "1\x01\x02"
                                        "42 with spaces"},
        input::Message{-1, 2147483647, ""},
        input::Report{{DownloadReport::Complete, "/more/start.php?a=1&b=2", 1}, true},
        input::Report{{DownloadReport::Progress, "u", -5}, false},
        input::Put{"More/icons/a b.png", std::string("\0\xff\n", 3)},
        input::Put{"More/empty.txt", ""}, // an archive may hold an empty file
    };
    for (const HostInput& in : inputs) {
        const std::string line = formatInput(in);
        std::optional<HostInput> back = parseInput(line);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(back->index(), in.index()) << line;
        EXPECT_EQ(formatInput(*back), line);
    }
    auto put = parseInput(formatInput(input::Put{"a", std::string("\0\xff", 2)}));
    ASSERT_TRUE(put.has_value());
    EXPECT_EQ(std::get<input::Put>(*put).bytes, std::string("\0\xff", 2));
    auto touch = std::get<input::Touch>(*parseInput("touch 1 3 0.1 2"));
    EXPECT_EQ(touch.phase, eng::TouchPhase::Moved);
    EXPECT_EQ(touch.finger, 3);
    EXPECT_FLOAT_EQ(touch.at.x, 0.1f);
}

TEST(HostInputTest, LinesOutOfBoundsOrShapeAreRefused)
{
    for (const char* line : {
             "",
             "warp 9",
             "touch 4 0 1 1",
             "touch -1 0 1 1",
             "touch 0 10 1 1",
             "touch 0 0 nan 1",
             "touch 0 0 1",
             "key 6 2",
             "key 2147483648 1",
             "clock 1099511627777",
             "clock -1",
             "background now",
             "message 1 x t",
             "report done u 1",
             "host complete u 1.5",
             "put a 0g",
             "put",
             "namedkey Left yes",
         })
        EXPECT_FALSE(parseInput(line).has_value()) << line;
}

} // namespace
