// Lines of bounded length from inputs that come in pieces, the words of a
// line, and whole files.
#include <gtest/gtest.h>

#include "outsidetext.h"
#include "tempdir.h"

#include <fcntl.h>
#include <string>
#include <vector>

namespace {

using Reads = std::vector<std::string>;

// The given pieces one by one, then none; an empty piece is an end (or a read error).
class PieceInput : public LineInput {
public:
    explicit PieceInput(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
    /// `text` in pieces of `size` bytes.
    PieceInput(const std::string& text, size_t size)
    {
        for (size_t at = 0; at < text.size(); at += size)
            pieces_.push_back(text.substr(at, size));
    }
    size_t asked = 0;

protected:
    std::string_view more() override { return asked < pieces_.size() ? pieces_[asked++] : std::string_view(); }

private:
    std::vector<std::string> pieces_;
};

// Every read up to the end, each as "line" or "TooLong:start" (its rest then skipped).
Reads readAll(LineInput& in, size_t maxBytes)
{
    Reads reads;
    std::string line;
    for (LineRead read; (read = in.readLine(maxBytes, line)) != LineRead::End;) {
        reads.push_back(read == LineRead::TooLong ? "TooLong:" + line : line);
        if (read == LineRead::TooLong)
            in.skipLine();
    }
    EXPECT_EQ(in.readLine(maxBytes, line), LineRead::End) << "the end stays the end";
    EXPECT_EQ(line, "");
    return reads;
}

TEST(LineInput, LinesUpToTheBoundInEveryPieceSize)
{
    const std::string longLine(100, 'x');
    const std::pair<std::string, Reads> cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}}, // the last line without its line feed
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},   // a carriage return is the caller's to drop
        {"abcd\nabcd", {"abcd", "abcd"}}, // exactly the bound
        {"abcde\nf\n", {"TooLong:abcd", "f"}},
        {longLine + "\n" + longLine, {"TooLong:xxxx", "TooLong:xxxx"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (size_t piece : {1, 2, 3, 1000})
        for (const auto& [text, reads] : cases) {
            PieceInput in(text, piece);
            EXPECT_EQ(readAll(in, 4), reads) << quoteShort(text) << " in pieces of " << piece;
        }
}

TEST(LineInput, TheRestOfATooLongLineStaysUnreadUntilSkipped)
{
    TextInput in("abcdefghij\nk\n");
    std::string line;
    EXPECT_EQ(in.readLine(4, line), LineRead::TooLong);
    EXPECT_EQ(line, "abcd");
    EXPECT_EQ(in.readLine(4, line), LineRead::TooLong);
    EXPECT_EQ(line, "efgh");
    EXPECT_EQ(in.readLine(4, line), LineRead::Line);
    EXPECT_EQ(line, "ij");
    in.skipLine();
    EXPECT_EQ(in.readLine(4, line), LineRead::End) << "skipping the last line leaves nothing";
}

TEST(LineInput, AReadErrorEndsTheInputForGood)
{
    PieceInput in({"fir", "st\nha", "lf", "", "never read\n"});
    EXPECT_EQ(readAll(in, 100), (Reads{"first", "half"}));
    EXPECT_EQ(in.asked, 4u) << "three pieces and the error, then nothing more asked";

    TempDir dir;
    DescriptorInput folder(::open(dir.path().c_str(), O_RDONLY)); // reading a folder fails
    EXPECT_EQ(readAll(folder, 100), Reads{});
}

TEST(LineInput, AFileReadInBlocks)
{
    TempDir dir;
    const std::string longLine(100000, 'y'); // more than one block
    DescriptorInput in(::open(dir.put("lines", "one\n" + longLine + "\ntwo").c_str(), O_RDONLY));
    EXPECT_EQ(readAll(in, longLine.size()), (Reads{"one", longLine, "two"}));
}

TEST(SplitWords, WordsBetweenBlanksOfEveryKind)
{
    const std::pair<std::string, Reads> cases[] = {
        {"", {}},
        {" \t\r\n\v\f", {}},
        {"tap 1 2", {"tap", "1", "2"}},
        {"\ttap  1\r\n2 \v3\f", {"tap", "1", "2", "3"}},
        {"a%20b \xC3\xA9", {"a%20b", "\xC3\xA9"}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(splitWords(text), words) << quoteShort(text);
}

TEST(ReadWholeFile, TheBytesAsTheyAreOrNothing)
{
    TempDir dir;
    const std::string bytes("a\0b\r\n", 5);
    EXPECT_EQ(readWholeFile(dir.put("file", bytes)), bytes);
    EXPECT_EQ(readWholeFile(dir.file("file"), bytes.size()), bytes) << "exactly the bound";
    EXPECT_EQ(readWholeFile(dir.file("file"), bytes.size() - 1), "") << "over the bound";
    EXPECT_EQ(readWholeFile(dir.file("missing")), "");
    EXPECT_EQ(readWholeFile(dir.path()), "") << "a folder";
}

} // namespace
