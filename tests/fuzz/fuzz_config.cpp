// Fuzzes the host's config file: any text gives settings or one error line.
#include "fuzz_file.h"
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static const std::string path = fuzzPath("pondaria.conf");
    SettingsResult r = parseSettings({"--config", writeFuzzFile(path, data, size)}, "/res/");
    if (r.error.find('\n') != std::string::npos || r.help)
        __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
