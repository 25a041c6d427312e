// Small JSON writing helpers for the drive protocol's answers and the logs.
#pragma once

#include <string>
#include <string_view>

/// `text` as a JSON string literal, quotes included; control bytes as \u00XX,
/// bytes that are not well-formed UTF-8 as U+FFFD.
std::string jsonString(std::string_view text);

/// A number in the shortest form that reads back exactly ("400", "0.5");
/// NaN and infinities, which JSON lacks, become 0.
std::string jsonNumber(double value);
