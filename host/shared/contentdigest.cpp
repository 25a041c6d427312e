// 64-bit FNV-1a over the resources: small, and the same on every host.
#include "contentdigest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct Fnv {
    uint64_t hash = 0xcbf29ce484222325ull;
    void add(const char* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ uint8_t(bytes[i])) * 0x100000001b3ull;
    }
};

// The file's bytes, read through `buffer`; one that cannot be opened adds none. False on a read error.
bool addFile(Fnv& fnv, const std::string& path, std::vector<char>& buffer)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return true;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        fnv.add(buffer.data(), n);
    bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

} // namespace

std::string contentDigest(const std::string& resourcesDir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(resourcesDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(fs::relative(it->path(), resourcesDir, ec).generic_string());
    if (ec || names.empty())
        return "";
    std::sort(names.begin(), names.end());
    Fnv fnv;
    std::vector<char> buffer(64 * 1024);
    for (const std::string& name : names) {
        // Each path with its size, so no two sets of files read as one stream.
        uint64_t size = fs::file_size(fs::path(resourcesDir) / name, ec);
        fnv.add(name.c_str(), name.size() + 1);
        fnv.add(reinterpret_cast<const char*>(&size), sizeof size);
        if (!addFile(fnv, (fs::path(resourcesDir) / name).string(), buffer))
            return "";
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.hash));
    return hex;
}
