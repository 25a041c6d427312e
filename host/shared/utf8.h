// The one rule both hosts use to tell well-formed UTF-8 from stray bytes.
#pragma once

#include <cstddef>
#include <string_view>

/// Length of the well-formed UTF-8 sequence at the start of `s` (1 for an
/// ASCII byte), or 0 when it starts with a byte no well-formed text has there.
size_t utf8SequenceLength(std::string_view s);
