// The byte-stream kit of all binary persistence: an in-memory stream with a
// sticky good flag, record proxies over it, and whole-file streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

/// Bytes with a read/write position and a good flag that proxies clear on a
/// short read.
class MemoryStream {
public:
    MemoryStream() = default;

    /// Copies up to `len` bytes from the position; the count copied.
    int Read(void* dst, int len);
    /// Writes `len` bytes at the position, growing as needed; `len`.
    int Write(const void* src, int len);
    int Size() const { return static_cast<int>(Buffer_.size()); }
    int Pos() const { return Pos_; }
    /// False (position unchanged) outside 0..Size().
    bool SetPos(int pos);
    void Beg() { Pos_ = 0; }
    void End() { Pos_ = Size(); }
    void SetState(bool good) { State_ = good; }
    bool GetState() const { return State_; }
    /// Null when empty.
    const unsigned char* GetBuf() const { return Buffer_.empty() ? nullptr : Buffer_.data(); }
    int GetBufLen() const { return Size(); }

private:
    std::vector<unsigned char> Buffer_;
    int Pos_ = 0;
    bool State_ = true;
};

/// Reads fixed-size records; once the state is cleared, reads nothing.
class IStreamProxy {
public:
    explicit IStreamProxy(MemoryStream& stream) : Stream_(stream) {}

    int Read(void* dst, int len) { return Stream_.GetState() ? Stream_.Read(dst, len) : 0; }
    void SetState(bool good) { Stream_.SetState(good); }

    /// The record's in-memory image; a short read clears the state.
    template <typename T>
    IStreamProxy& operator>>(T& record)
    {
        static_assert(std::is_trivially_copyable<T>::value, "records are plain structures");
        ReadExact(&record, static_cast<int>(sizeof(T)));
        return *this;
    }
    /// Exactly as many bytes as the vector holds (the caller sizes it).
    IStreamProxy& operator>>(std::vector<unsigned char>& bytes);

private:
    void ReadExact(void* dst, int len);

    MemoryStream& Stream_;
};

/// Writes records; once the state is cleared, writes nothing.
class OStreamProxy {
public:
    explicit OStreamProxy(MemoryStream& stream) : Stream_(stream) {}

    int Write(const void* src, int len) { return Stream_.GetState() ? Stream_.Write(src, len) : 0; }

private:
    MemoryStream& Stream_;
};

/// A whole file of the game's own read into memory at construction (empty when
/// unreadable, longer than `maxBytes`, the most its format holds, or not a
/// regular file: a FIFO, a device or a link in its place).
class IFStream : public MemoryStream {
public:
    IFStream(const char* fileName, size_t maxBytes);
};

/// Collected in memory and written to its file, whole, when destroyed.
class OFStream : public MemoryStream {
public:
    explicit OFStream(const char* fileName) : FileName_(fileName) {}
    /// Writes the file now, unless Commit already did.
    virtual ~OFStream();

    /// Writes the whole buffer to the file (atomically); true when it was written.
    bool Commit();
    /// The system error number of a failed Commit, 0 otherwise.
    int GetError() const { return Error_; }

    OFStream(const OFStream&) = delete;
    OFStream& operator=(const OFStream&) = delete;

private:
    std::string FileName_;
    bool Committed_ = false;
    int Error_ = 0;
};

namespace fund {
namespace Convert {

template <typename T>
T ByteSwap(T v)
{
    static_assert(std::is_same<T, uint16_t>::value || std::is_same<T, uint32_t>::value,
                  "16-bit or 32-bit unsigned only");
    T r = 0;
    for (unsigned i = 0; i < sizeof(T); ++i)
        r = static_cast<T>((r << 8) | ((v >> (8 * i)) & 0xFF));
    return r;
}

/// Host order to big-endian, in place (our targets are little-endian).
template <typename T>
void ToNetOrder(T& v)
{
    v = ByteSwap(v);
}

/// Big-endian to host order, in place.
template <typename T>
void ToHostOrder(T& v)
{
    v = ByteSwap(v);
}

} // namespace Convert
} // namespace fund
