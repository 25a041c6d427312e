// Bounded line reading and short quoting.
#include "outsidetext.h"

#include <cerrno>
#include <limits>
#include <unistd.h>

DescriptorInput::~DescriptorInput()
{
    ::close(fd_);
}

DescriptorInput::int_type DescriptorInput::underflow()
{
    ssize_t n;
    do
        n = ::read(fd_, buffer_, sizeof buffer_);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
}

LineRead readBoundedLine(std::istream& in, size_t maxBytes, std::string& line)
{
    line.clear();
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == maxBytes) {
            in.unget();
            return LineRead::TooLong;
        }
        line += char(c);
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

void skipLine(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

std::string quoteShort(const std::string& text, size_t maxBytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        unsigned char c = text[i];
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
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)
            return i;
    return std::string::npos;
}
