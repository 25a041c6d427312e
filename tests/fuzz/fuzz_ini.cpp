// Fuzzes parsing configuration texts and reading every record.
#include "ini.h"

#include <cstddef>
#include <cstdint>

// Parses the input as a configuration text, then walks each section's records through both
// conversions; no value is checked, so only a crash or a hang counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CIni ini;
    ini.Load(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const auto& section : ini.Sections()) {
        CSection* s = ini.GetSection(section.first);
        for (CRecord* r = s->First(); r; r = s->Next())
            (void)r->ToInt(r->ToString("id"));
    }
    return 0;
}
