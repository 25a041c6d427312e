// Fuzz helpers: the input as a file of this process's own, in memory where possible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

/// Where the targets' files go: memory (/dev/shm) where the system has it,
/// since a run's file work on a disk costs more than the run itself.
inline const std::string& fuzzDir()
{
    static const std::string dir = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/";
    return dir;
}

/// A path in fuzzDir() unique to this process, ending in `name`.
inline std::string fuzzPath(const std::string& name)
{
    return fuzzDir() + "fuzz." + std::to_string(::getpid()) + "." + name;
}

/// Writes `size` bytes of `data` to `path` (replacing it) and returns the path.
inline const std::string& writeFuzzFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
