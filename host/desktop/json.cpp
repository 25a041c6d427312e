// JSON string escaping.
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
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
