// How much heap the program holds, so a long run can show its memory stays flat.
#pragma once

#include <cstddef>

/// Bytes in use on the heap now (the sanitizer's own count in a sanitized build).
std::size_t heapInUse();
