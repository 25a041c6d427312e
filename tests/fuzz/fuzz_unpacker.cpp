// Fuzzes the host's unpacking of downloaded archives: whatever the archive
// holds, nothing lands outside the directory and no link is made.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz_file.h"
#include "unpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    static const std::string zip = fuzzPath("more.zip");
    static const fs::path root = fuzzPath("unpack");
    const fs::path dest = root / "More";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(dest, ec);
    writeFuzzFile(zip, data, size);
    UnpackResult r = unpackArchive(zip, dest.string() + "/", UnpackLimits{1 << 20, 64});
    if (r.ok != r.error.empty())
        __builtin_trap();
    // Only the destination may have been written, and only plain files and directories.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), root);
        if (*rel.begin() != "More" || it->is_symlink() || !(it->is_regular_file() || it->is_directory()))
            __builtin_trap();
    }
    fs::remove_all(root, ec);
    fs::remove(zip, ec);
    return 0;
}
