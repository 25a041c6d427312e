// UTF-8 to UTF-16 and back for the Java side.
#include "javatext.h"

#include "utf8.h"

namespace {

// Converts by way of code points: UTF-8 bytes are decoded and written as one or two UTF-16 units,
// and units are joined into code points and written as one to four bytes. Malformed bytes are
// replaced, whereas a zero unit makes the other direction give up.
constexpr char16_t kReplacement = 0xfffd;

// The code point of a well-formed sequence of `n` bytes.
char32_t decode(std::string_view s, size_t n)
{
    // Indexed by the sequence length, it strips the length bits of the lead byte. E2 82 AC has n =
    // 3: 0x2, then 0x82, then 0x20AC.
    static const unsigned char leadMask[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t c = (unsigned char)s[0] & leadMask[n];
    for (size_t i = 1; i < n; ++i)
        c = (c << 6) | ((unsigned char)s[i] & 0x3f);
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

bool isHigh(char16_t c)
{
    return c >= 0xd800 && c <= 0xdbff;
}
bool isLow(char16_t c)
{
    return c >= 0xdc00 && c <= 0xdfff;
}

} // namespace

std::u16string utf16FromUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        size_t n = utf8SequenceLength(bytes.substr(i));
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so a valid sequence right after a bad byte is still found.
            ++i;
            continue;
        }
        char32_t c = decode(bytes.substr(i), n);
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper bits 0x3D give D83D, the lower ten 0x200
            // give DE00.
            out += char16_t(0xd800 + ((c - 0x10000) >> 10));
            out += char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            out += char16_t(c);
        }
        i += n;
    }
    return out;
}

std::optional<std::string> utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == 0)
            return std::nullopt;
        if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xd800) << 10) + (text[i + 1] - 0xdc00));
            ++i;
        } else {
            // A lone surrogate lands here too: D800 becomes ED A0 80.
            appendUtf8(out, c);
        }
    }
    return out;
}
