// Fuzzes decoding pictures read through the ".cpt" rule: the input is sealed
// with the content key, so the decoders behind the envelope get the bytes.
#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "fuzz_file.h"
#include "image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

Crypt::bf cipher;

} // namespace

// The decoders keep a per-thread error text, made at their first failure:
// one failed decode here, so no input is blamed for it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    cipher.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
    const unsigned char junk[] = "\x89PNG not a picture";
    CImage().Load(junk, sizeof junk, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::string path = fuzzPath("picture.png.cpt");
    std::vector<unsigned char> sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(size))));
    int len = 0;
    cipher.Encrypt(data, static_cast<int>(size), sealed.data(), len);
    writeFuzzFile(path, sealed.data(), static_cast<size_t>(len));
    CImage image;
    if (image.Load(path, false) && (image.width() <= 0 || image.height() <= 0))
        __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
