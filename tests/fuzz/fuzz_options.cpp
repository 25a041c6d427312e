// Fuzzes loading the options file: two bytes set the switches, anything
// shorter turns both on.
#include "fuzz_file.h"
#include "options.h"

#include "eng/fileutils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes the input as the options file, loads it through the shared CGOptions instance and
// compares the outcome with a small model of the format.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        eng::FileUtils::instance().setWritablePath(fuzzDir());
        return fuzzDir();
    }();
    // The options take a name relative to the writable path set above, so the directory is cut off
    // the front.
    static const std::string name = fuzzPath("options.dat").substr(dir.size());
    writeFuzzFile(dir + name, data, size);
    CGOptions* options = CGOptions::Instance();
    options->SetFileName(name.c_str());
    const bool loaded = options->Load();
    // Only the lowest bit counts: a byte of 2 reads as off, 3 as on.
    const bool music = size >= 2 ? data[0] & 1 : true;
    const bool sound = size >= 2 ? data[1] & 1 : true;
    if (loaded != (size >= 2) || options->GetMusic() != music || options->GetSoundFx() != sound)
        __builtin_trap();
    std::remove((dir + name).c_str());
    return 0;
}
