// JSON string escaping.
#include "json.h"

#include "utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c >= 0x80) {
            // Texts may come from downloaded content; a stray byte becomes
            // U+FFFD so that every answer stays JSON.
            size_t n = utf8SequenceLength(text.substr(i));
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

std::string jsonNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buf[32];
    if (value == 0)
        value = 0; // no "-0"
#ifdef __cpp_lib_to_chars
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr; // the shortest exact form
    return std::string(buf, end);
#else
    // A standard library without floating-point to_chars (the browser's): the same form, searched for.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return buf;
#endif
}
