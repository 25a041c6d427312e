// Strict number parsing for flags, config lines and drive commands: the whole
// text must be the number, and it must lie in range.
#pragma once

#include <cstdint>
#include <string>

bool parseInt(const std::string& text, int64_t min, int64_t max, int64_t& out);
/// A finite decimal number.
bool parseReal(const std::string& text, double& out);
