// Fuzzes loading the save file from arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "eng/fileutils.h"
#include "gstoragedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_savefile." + std::to_string(::getpid()) + ".dat";
    eng::FileUtils::instance().setPopupNotify(false);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CGStorageData& save = CGStorageData::Instance();
    save.SetFileName(path.c_str());
    const bool loaded = save.Load();
    if (loaded && size < 2072)
        __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
