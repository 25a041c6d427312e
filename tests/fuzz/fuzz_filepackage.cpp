// Fuzzes loading a package from an arbitrary deciphered plaintext.
#include "filepackage.h"
#include "memorystream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    MemoryStream plain;
    plain.Write(data, static_cast<int>(size));
    plain.Beg();
    CFilePackage package;
    package.Load(plain);
    // Entries may share data, but none can be bigger than the plaintext.
    for (const auto& entry : package.Entries())
        if (entry.second.size() > size)
            __builtin_trap();
    return 0;
}
