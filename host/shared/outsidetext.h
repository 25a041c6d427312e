// Text from outside the program (config files, recordings, drive lines):
// read in lines of bounded length, and quoted short and escaped in messages.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>

/// An open file read as a stream, in blocks; the descriptor is closed with it.
class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    ~DescriptorInput() override;
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

protected:
    int_type underflow() override;

private:
    int fd_;
    char buffer_[65536];
};

enum class LineRead { Line, TooLong, End };

/// Reads the next line (without its line feed) into `line`. A line longer than
/// `maxBytes` gives TooLong with its first `maxBytes` bytes read, and the rest
/// still unread (skipLine drops it); End when nothing is left.
LineRead readBoundedLine(std::istream& in, size_t maxBytes, std::string& line);
/// Drops the rest of the current line, however long, without keeping it.
void skipLine(std::istream& in);

/// `text` in single quotes for a message line: at most `maxBytes` of it (then
/// "..."), every byte outside printable ASCII as \xNN.
std::string quoteShort(const std::string& text, size_t maxBytes = 80);

/// The position of the first control byte (below 0x20, or 0x7F), or npos.
size_t findControlByte(const std::string& text);
