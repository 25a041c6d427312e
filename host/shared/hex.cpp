// Hexadecimal text of bytes, both ways.
#include "hex.h"

// Turns bytes into hexadecimal text and back, high digit first, with hexDigit as the one place
// that reads a digit.
std::string hexEncode(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so a byte from 0x80 up cannot give a negative index.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool hexDecode(std::string_view text, std::string& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // For "4a" this is 4 * 16 + 10 = 74.
        out += char(hi * 16 + lo);
    }
    return true;
}
