// JSON string escaping.
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8Length(std::string_view s) {
    auto byte = [&](size_t i) { return i < s.size() ? (unsigned char)s[i] : 0u; };
    auto tail = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xbf) { return byte(i) >= lo && byte(i) <= hi; };
    unsigned c = byte(0);
    if (c >= 0xc2 && c <= 0xdf) return tail(1) ? 2 : 0;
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

} // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c >= 0x80) {
            // Texts may come from downloaded content; a stray byte becomes
            // U+FFFD so that every answer stays JSON.
            size_t n = utf8Length(text.substr(i));
            out += n ? text.substr(i, n) : std::string_view("\xef\xbf\xbd");
            i += n ? n - 1 : 0;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value).ptr;   // shortest exact form, no "-0"
    return std::string(buf, end);
}
