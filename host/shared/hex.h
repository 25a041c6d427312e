// Bytes written as hexadecimal text and read back, for the hosts' line files
// and test probes.
#pragma once

#include <string>
#include <string_view>

/// Two lower-case digits per byte.
std::string hexEncode(std::string_view bytes);
/// The value of one digit of either case, or -1 for any other character.
int hexDigit(char c);
/// Two digits of either case per byte into `out`; false (and `out` undefined)
/// for an odd length or a stray character.
bool hexDecode(std::string_view text, std::string& out);
