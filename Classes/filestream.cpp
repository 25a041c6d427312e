// Whole-file streams in the content envelope.
#include "filestream.h"

#include "crypt.h"

#include "eng/fileutils.h"

#include <cassert>
#include <climits>

// Moves whole sealed files through memory streams. The reader does all its work in the
// constructor, so any failure just leaves an empty stream; the writer only gathers bytes until its
// destructor seals and stores them.
IFileStream::IFileStream(const char* fileName, const unsigned char* key, int keyLen, size_t maxBytes)
{
    assert(key && keyLen >= 1);
    std::vector<unsigned char> bytes;
    if (!eng::FileUtils::instance().readBytes(fileName, bytes, maxBytes) || bytes.empty() || bytes.size() > INT_MAX)
        return;
    Crypt::bf cipher;
    cipher.SetKey(key, keyLen);
    const int n = cipher.Decrypt(bytes.data(), static_cast<int>(bytes.size()));
    // Covers both an invalid envelope (-1) and an empty plaintext (0).
    if (n <= 0)
        return;
    Write(bytes.data(), n);
    Beg();
}

OFileStream::OFileStream(const char* fileName, const unsigned char* key, int keyLen)
    : FileName_(fileName), Key_(key, key + keyLen)
{
    assert(key && keyLen >= 1);
}

// Atomic replace instead of a truncating write: a crash mid-write keeps the old file.
OFileStream::~OFileStream()
{
    Crypt::bf cipher;
    cipher.SetKey(Key_.data(), static_cast<int>(Key_.size()));
    // 10 bytes need 13 with the envelope, so 16 are sealed; an empty stream still writes 8.
    std::vector<unsigned char> sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(GetBufLen())));
    int len = 0;
    cipher.Encrypt(GetBuf(), GetBufLen(), sealed.data(), len);
    const std::string path = eng::FileUtils::instance().fullPathForFilename(FileName_);
    eng::FileUtils::writeFileAtomically(path, sealed.data(), sealed.size());
}
