// Text between the game's bytes and Java's UTF-16 strings, converted here
// rather than by the platform: its conversion takes only well-formed
// "modified" UTF-8 (strict checking aborts on anything else) and stops at a
// zero byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// `bytes` read as UTF-8; each byte that starts no well-formed sequence
/// becomes U+FFFD, so the result is always well-formed. Zero bytes stay.
std::u16string utf16FromUtf8(std::string_view bytes);

/// `text` as UTF-8 for the game's C strings; a lone surrogate keeps the
/// three bytes the platform's own conversion gives it. Nothing when the
/// text holds U+0000, which a C string cannot carry whole.
std::optional<std::string> utf8FromUtf16(std::u16string_view text);
