// Fuzzes loading the save file from arbitrary file contents; a file that
// loads saves back to the same 2072 bytes, but for the version it now writes.
#include "fuzz_file.h"
#include "gstoragedata.h"

#include "eng/fileutils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzPath("save.dat");
    static const std::string again = fuzzPath("saved-again.dat");
    eng::FileUtils::instance().setPopupNotify(false);
    writeFuzzFile(path, data, size);
    CGStorageData& save = CGStorageData::Instance();
    save.SetFileName(path.c_str());
    const bool loaded = save.Load();
    if (loaded && size < 2072)
        __builtin_trap();
    if (loaded) {
        save.SetFileName(again.c_str());
        if (!save.Save())
            __builtin_trap();
        std::ifstream in(again, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t version = 1;
        if (bytes.size() != 2072 || std::memcmp(bytes.data(), &version, 4) != 0 ||
            std::memcmp(bytes.data() + 4, data + 4, 2068) != 0)
            __builtin_trap();
        std::remove(again.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
