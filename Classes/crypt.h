// The content envelope: Blowfish (ECB) over 8-byte blocks, a CRC-16/XMODEM of
// the plaintext and a length marker.
#pragma once

#include <cstdint>

/// One Blowfish key schedule (the published algorithm's context).
struct BLOWFISH_CTX {
    uint32_t P[16 + 2];
    uint32_t S[4][256];
};

/// The key schedule; the key bytes are cycled (keyLen >= 1).
void Blowfish_Init(BLOWFISH_CTX* ctx, const unsigned char* key, int keyLen);
/// One block; both halves in host order, replaced in place.
void Blowfish_Encrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr);
void Blowfish_Decrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr);

namespace Crypt {

/// CRC-16/XMODEM of the first `count` bytes (0 for count <= 0).
uint16_t Crc16(const unsigned char* bytes, int count);

/// A keyed cipher, made on the stack for one operation.
class bf {
public:
    bf() = default;
    virtual ~bf() = default;

    void SetKey(const unsigned char* key, int keyLen);
    /// The sealed length of `n` plaintext bytes: n + 3 rounded up to 8.
    static int GetEncryptLength(int n);
    /// Seals `n` bytes of `src` into `dst` (GetEncryptLength(n) bytes).
    void Encrypt(const unsigned char* src, int n, unsigned char* dst, int& outLen) const;
    /// Enciphers the whole 8-byte blocks of `buf` in place.
    void EncryptData(unsigned char* buf, int len) const;
    /// Deciphers and opens the envelope in place: the plaintext length, 0 for
    /// an empty input, -1 when `buf` is not a valid envelope.
    int Decrypt(unsigned char* buf, int len) const;
    /// Deciphers the whole 8-byte blocks of `buf` in place.
    void DecryptData(unsigned char* buf, int len) const;

private:
    BLOWFISH_CTX Ctx_{};
};

} // namespace Crypt
