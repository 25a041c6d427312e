// Text from outside the program (config files, recordings, drive lines):
// read in lines of bounded length, and quoted short and escaped in messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class LineRead { Line, TooLong, End };

/// Input read line by line from a source that gives its bytes in pieces. Its
/// end is final: a read error ends it too, and nothing is asked of the source after.
/// Not copied: what it holds may point into its own buffer.
class LineInput {
public:
    LineInput() = default;
    virtual ~LineInput() = default;
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    /// Reads the next line (without its line feed) into `line`. A line longer
    /// than `maxBytes` gives TooLong with its first `maxBytes` bytes read, and
    /// the rest still unread (skipLine drops it); End when nothing is left.
    LineRead readLine(size_t maxBytes, std::string& line);
    /// Drops the rest of the current line, however long, without keeping it.
    void skipLine();

protected:
    /// The next bytes, valid until the next call; empty at the end or on an error.
    virtual std::string_view more() = 0;

private:
    bool fill();

    std::string_view pending_;
    bool ended_ = false;
};

/// An open file read in blocks; the descriptor is closed with it.
class DescriptorInput : public LineInput {
public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    ~DescriptorInput() override;

protected:
    std::string_view more() override;

private:
    int fd_;
    char buffer_[65536];
};

/// A text in memory, which must outlive it.
class TextInput : public LineInput {
public:
    explicit TextInput(std::string_view text) : text_(text) {}

protected:
    std::string_view more() override { return std::exchange(text_, {}); }

private:
    std::string_view text_;
};

/// The words of `text` between runs of blanks (space, tab, line feed, carriage
/// return, vertical tab, form feed).
std::vector<std::string> splitWords(std::string_view text);

/// The bytes of the regular file `path` as they are; empty when it cannot be
/// read or holds more than `maxBytes` (no more than that is ever read).
std::string readWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);

/// `text` in single quotes for a message line: at most `maxBytes` of it (then
/// "..."), every byte outside printable ASCII as \xNN.
std::string quoteShort(const std::string& text, size_t maxBytes = 80);

/// The position of the first control byte (below 0x20, or 0x7F), or npos.
size_t findControlByte(const std::string& text);
