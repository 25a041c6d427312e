// Content packages: head, index and data inside one sealed file.
#include "filepackage.h"

#include "contentkey.h"
#include "filestream.h"

#include <algorithm>

bool CFilePackage::Load(const std::string& fileName)
{
    return Load(fileName, Crypt::kContentKey, Crypt::kContentKeyLen);
}

bool CFilePackage::Load(const std::string& fileName, const unsigned char* key, int keyLen)
{
    IFileStream plain(fileName.c_str(), key, keyLen, kMaxFileBytes);
    return Load(plain);
}

bool CFilePackage::Load(MemoryStream& plain)
{
    Entries_.clear();
    IStreamProxy in(plain);
    in >> Head_;
    if (!plain.GetState() || !Head_.Check())
        return false;
    // The entries may not add up to more than the package holds: ranges that
    // overlap under many names would otherwise multiply it in memory.
    uint32_t budget = static_cast<uint32_t>(plain.Size());
    // Counted unsigned: a count past the sign bit is no empty package but one
    // whose index runs past its end, and fails as such.
    for (uint32_t i = 0; i < Head_.Count_; ++i) {
        if (!LoadEntry(plain, budget))
            return false;
    }
    return true;
}

bool CFilePackage::LoadEntry(MemoryStream& plain, uint32_t& budget)
{
    IStreamProxy in(plain);
    FileIndex index;
    in >> index;
    if (!plain.GetState())
        return false;
    const int next = plain.Pos();
    // Offsets beyond the 32-bit positions and sizes beyond what remains are
    // refused before any buffer is made.
    if (index.Offset_ > INT32_MAX || !plain.SetPos(static_cast<int>(index.Offset_)))
        return false;
    if (index.Size_ > static_cast<uint32_t>(plain.Size() - plain.Pos()) || index.Size_ > budget)
        return false;
    budget -= index.Size_;
    std::vector<unsigned char> bytes(index.Size_);
    in >> bytes;
    if (!plain.GetState())
        return false;
    const std::string name(index.Name_, std::find(index.Name_, index.Name_ + kNameSize, '\0'));
    Entries_.emplace(name, std::move(bytes));
    plain.SetPos(next);
    return true;
}

const std::vector<unsigned char>* CFilePackage::Get(const std::string& name) const
{
    const auto it = Entries_.find(name);
    return it == Entries_.end() ? nullptr : &it->second;
}
