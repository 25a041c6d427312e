// Well-formed UTF-8 sequences: no overlong forms, no surrogates, nothing above U+10FFFF.
#include "utf8.h"

size_t utf8SequenceLength(std::string_view s)
{
    auto byte = [&](size_t i) { return i < s.size() ? (unsigned char)s[i] : 0u; };
    auto tail = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xbf) { return byte(i) >= lo && byte(i) <= hi; };
    if (s.empty())
        return 0;
    unsigned c = byte(0);
    if (c < 0x80)
        return 1;
    if (c >= 0xc2 && c <= 0xdf)
        return tail(1) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        // no overlong forms (e0 80..9f) and no surrogates (ed a0..bf)
        bool second = c == 0xe0 ? tail(1, 0xa0) : c == 0xed ? tail(1, 0x80, 0x9f) : tail(1);
        return second && tail(2) ? 3 : 0;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        bool second = c == 0xf0 ? tail(1, 0x90) : c == 0xf4 ? tail(1, 0x80, 0x8f) : tail(1);
        return second && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}
