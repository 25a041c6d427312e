// Bounded line reading, words and whole files, and short quoting.
#include "outsidetext.h"

#include "eng/fileutils.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

LineRead LineInput::readLine(size_t maxBytes, std::string& line)
{
    line.clear();
    while (fill()) {
        size_t take = std::min({pending_.find('\n'), pending_.size(), maxBytes - line.size()});
        line.append(pending_.data(), take);
        pending_.remove_prefix(take);
        if (pending_.empty())
            continue;
        if (pending_[0] != '\n')
            return LineRead::TooLong; // the line is full and goes on
        pending_.remove_prefix(1);
        return LineRead::Line;
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

void LineInput::skipLine()
{
    while (fill()) {
        size_t end = pending_.find('\n');
        pending_.remove_prefix(end == std::string_view::npos ? pending_.size() : end + 1);
        if (end != std::string_view::npos)
            return;
    }
}

// Whether bytes are waiting, asking the source for more once the last are used.
bool LineInput::fill()
{
    if (pending_.empty() && !ended_) {
        pending_ = more();
        ended_ = pending_.empty();
    }
    return !pending_.empty();
}

DescriptorInput::~DescriptorInput()
{
    ::close(fd_);
}

std::string_view DescriptorInput::more()
{
    ssize_t n;
    do
        n = ::read(fd_, buffer_, sizeof buffer_);
    while (n < 0 && errno == EINTR);
    return {buffer_, n > 0 ? size_t(n) : 0};
}

std::vector<std::string> splitWords(std::string_view text)
{
    static constexpr std::string_view blanks = " \t\n\r\v\f";
    std::vector<std::string> words;
    for (size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;) {
        size_t end = std::min(text.find_first_of(blanks, start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(blanks, end);
    }
    return words;
}

std::string readWholeFile(const std::string& path, size_t maxBytes)
{
    std::vector<unsigned char> bytes;
    eng::FileUtils::readRegularFile(path, bytes, maxBytes, eng::FileUtils::Links::Follow);
    return std::string(bytes.begin(), bytes.end());
}

std::string quoteShort(const std::string& text, size_t maxBytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        unsigned char c = text[i];
        // The backslash is escaped too, so a \x in the result always stands for an escaped byte.
        if (c >= ' ' && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + (text.size() > maxBytes ? "'..." : "'");
}

size_t findControlByte(const std::string& text)
{
    // Without the cast, bytes of UTF-8 text above 0x7f could be negative and pass for control
    // bytes.
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)
            return i;
    return std::string::npos;
}
