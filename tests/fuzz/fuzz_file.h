// Fuzz helpers: the input as a file of this process's own under /tmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

/// A path under /tmp unique to this process, ending in `name`.
inline std::string fuzzPath(const std::string& name)
{
    return "/tmp/fuzz." + std::to_string(::getpid()) + "." + name;
}

/// Writes `size` bytes of `data` to `path` (replacing it) and returns the path.
inline const std::string& writeFuzzFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
