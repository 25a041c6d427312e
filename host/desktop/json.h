// Small JSON writing helpers for the drive protocol's answers and the logs.
#pragma once

#include <string>
#include <string_view>

/// `text` as a JSON string literal, quotes included; control bytes as \u00XX.
std::string jsonString(std::string_view text);

/// A finite number in the shortest usual form ("400", "0.0166666667"); NaN and
/// infinities, which JSON lacks, become 0.
std::string jsonNumber(double value);
