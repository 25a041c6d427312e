// Content packages: named byte arrays bundled into one sealed file, opened
// whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MemoryStream;

class CFilePackage {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMagic = 0x822A3F09;
    static constexpr int kNameSize = 32;
    /// The largest sealed package read: far above any shipped or downloaded one.
    static constexpr size_t kMaxFileBytes = 32 * 1024 * 1024;

    /// The 12-byte header of the plaintext.
    struct Head {
        uint32_t Version_ = kVersion;
        uint32_t Magic_ = kMagic;
        uint32_t Count_ = 0;
        bool Check() const { return Version_ == kVersion && Magic_ == kMagic; }
    };

    /// One 40-byte index entry; the name is zero-terminated (at most 31 bytes).
    struct FileIndex {
        uint32_t Offset_ = 0;
        uint32_t Size_ = 0;
        char Name_[kNameSize] = {};
    };

    CFilePackage() = default;
    virtual ~CFilePackage() = default;

    /// Replaces the entries with those of the package file sealed with the
    /// content key; true when every index entry was read. Entries read before
    /// a failure stay.
    bool Load(const std::string& fileName);
    /// The same with another key.
    bool Load(const std::string& fileName, const unsigned char* key, int keyLen);
    /// Replaces the entries with those of a deciphered plaintext.
    bool Load(MemoryStream& plain);
    /// The entry's bytes, or null; valid until the next Load.
    const std::vector<unsigned char>* Get(const std::string& name) const;
    const std::map<std::string, std::vector<unsigned char>>& Entries() const { return Entries_; }

private:
    bool LoadEntry(MemoryStream& plain, uint32_t& budget);

    Head Head_;
    std::map<std::string, std::vector<unsigned char>> Entries_;
};

static_assert(sizeof(CFilePackage::Head) == 12, "package head is 12 bytes on disk");
static_assert(sizeof(CFilePackage::FileIndex) == 40, "index entry is 40 bytes on disk");
