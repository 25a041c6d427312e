// Fuzzes the host's installing of downloaded archives: whatever the archive
// holds, nothing lands outside the directory, no link is made, nothing is left
// beside it, and a failed install leaves the old directory as it was.
#include "fuzz_file.h"
#include "unpacker.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    static const std::string zip = fuzzPath("more.zip");
    static const fs::path root = fuzzPath("install");
    const fs::path dest = root / "More";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(dest, ec);
    std::ofstream(dest / "old.txt") << "old";
    writeFuzzFile(zip, data, size);
    UnpackResult r = installArchive(zip, dest.string(), "more.zip", UnpackLimits{1 << 20, 64});
    if (r.ok != r.error.empty())
        __builtin_trap();
    if (r.ok ? !fs::is_regular_file(dest / "more.zip") || fs::exists(dest / "old.txt")
             : !fs::is_regular_file(dest / "old.txt"))
        __builtin_trap();
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), root);
        if (*rel.begin() != "More" || it->is_symlink() || !(it->is_regular_file() || it->is_directory()))
            __builtin_trap();
    }
    fs::remove_all(root, ec);
    fs::remove(zip, ec);
    return 0;
}
