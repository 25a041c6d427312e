// Whole-file streams in the content envelope: read and open a sealed file,
// or collect plaintext and write it sealed.
#pragma once

#include "memorystream.h"

#include <string>
#include <vector>

/// The plaintext of a sealed file (empty when missing, not a valid envelope or
/// longer than `maxBytes` sealed).
class IFileStream : public MemoryStream {
public:
    IFileStream(const char* fileName, const unsigned char* key, int keyLen, size_t maxBytes);
};

/// Collected plaintext, sealed and written to its file whole when destroyed.
class OFileStream : public MemoryStream {
public:
    OFileStream(const char* fileName, const unsigned char* key, int keyLen);
    virtual ~OFileStream();

    OFileStream(const OFileStream&) = delete;
    OFileStream& operator=(const OFileStream&) = delete;

private:
    std::string FileName_;
    std::vector<unsigned char> Key_;
};
