// 64-bit FNV-1a over the resources: small, and the same on every host.
#include "contentdigest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
        std::ifstream in(fs::path(resourcesDir) / name, std::ios::binary);
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
            fnv.add(buffer.data(), size_t(in.gcount()));
        if (in.bad())
            return "";
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.hash));
    return hex;
}
