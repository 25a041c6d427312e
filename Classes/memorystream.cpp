// The byte-stream kit: memory stream, record proxies, whole-file streams.
#include "memorystream.h"

#include "eng/fileutils.h"

#include <algorithm>
#include <climits>
#include <cstring>

int MemoryStream::Read(void* dst, int len)
{
    if (len <= 0)
        return 0;
    const int count = std::min(len, Size() - Pos_);
    if (count <= 0)
        return 0;
    std::memcpy(dst, Buffer_.data() + Pos_, static_cast<size_t>(count));
    Pos_ += count;
    return count;
}

int MemoryStream::Write(const void* src, int len)
{
    if (len <= 0)
        return len;
    if (Size() - Pos_ < len)
        Buffer_.resize(static_cast<size_t>(Pos_) + static_cast<size_t>(len));
    std::memcpy(Buffer_.data() + Pos_, src, static_cast<size_t>(len));
    Pos_ += len;
    return len;
}

bool MemoryStream::SetPos(int pos)
{
    if (pos < 0 || pos > Size())
        return false;
    Pos_ = pos;
    return true;
}

void IStreamProxy::ReadExact(void* dst, int len)
{
    if (Stream_.GetState() && Stream_.Read(dst, len) < len)
        Stream_.SetState(false);
}

IStreamProxy& IStreamProxy::operator>>(std::vector<unsigned char>& bytes)
{
    ReadExact(bytes.data(), static_cast<int>(bytes.size()));
    return *this;
}

IFStream::IFStream(const char* fileName, size_t maxBytes)
{
    std::vector<unsigned char> bytes;
    // Positions are 32-bit: a file too big for them reads as unreadable.
    // The game's own files are never links: one in their place is not followed.
    if (!eng::FileUtils::instance().readBytes(fileName, bytes, maxBytes, eng::FileUtils::Links::Refuse) ||
        bytes.empty() || bytes.size() > INT_MAX)
        return;
    Write(bytes.data(), static_cast<int>(bytes.size()));
    Beg();
}

// Atomic replace instead of a truncating write: a crash mid-save keeps the old file.
OFStream::~OFStream()
{
    if (!Committed_)
        Commit();
}

bool OFStream::Commit()
{
    Committed_ = true;
    return eng::FileUtils::writeFileAtomically(FileName_, GetBuf(), static_cast<size_t>(GetBufLen()), &Error_);
}
