// Fuzzes opening the content envelope; anything that opens must lie inside
// the input, and every input sealed must open back to itself.
#include "contentkey.h"
#include "crypt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const Crypt::bf cipher = [] {
        Crypt::bf keyed;
        keyed.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
        return keyed;
    }();
    std::vector<unsigned char> buf(data, data + size);
    const int n = cipher.Decrypt(buf.data(), static_cast<int>(size));
    if (n < -1 || n > static_cast<int>(size))
        __builtin_trap();

    std::vector<unsigned char> sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(size))));
    int len = 0;
    cipher.Encrypt(data, static_cast<int>(size), sealed.data(), len);
    if (cipher.Decrypt(sealed.data(), len) != static_cast<int>(size) ||
        (size && std::memcmp(sealed.data(), data, size) != 0))
        __builtin_trap();
    return 0;
}
