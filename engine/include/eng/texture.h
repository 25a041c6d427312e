// A picture ready to draw: its pixels plus the renderer's copy of them, which
// is made on first use and made again whenever the renderer loses it.
#pragma once

#include "eng/geometry.h"
#include "eng/image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

/// A texture whose pixels can be made again, from a file (setSourceFile) or
/// by a pixel source (initWithPixelSource), drops its own copy once the
/// renderer holds one, and makes them again when reloaded. One made from its
/// file's header (initWithFileHeader) decodes the file only when its pixels
/// are first asked for (image(): the renderer's upload); one made from a pixel
/// source draws them only then. Any other texture keeps its pixels for its
/// whole life, as they exist nowhere else, so the renderer can rebuild its
/// copy after the graphics context is lost without asking anyone. Made and
/// used on the main thread only.
class Texture : public Ref {
public:
    /// What a renderer keeps for a texture (its device copy); owned by the texture.
    class DeviceData {
    public:
        virtual ~DeviceData() = default;
    };

    /// Null when `image` is null or empty. The texture shares (and retains) the
    /// image's pixels: decoding into that image again shows after `reload()`.
    static Texture* createWithImage(Image* image);
    /// Null when initWithFileHeader fails.
    static Texture* createWithFileHeader(const std::string& path);
    /// Null when initWithPixelSource fails.
    static Texture* createWithPixelSource(PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize,
                                          std::function<bool(Image&)> source);
    /// Copies `pixelsWide` x `pixelsHigh` pixels of `format` (rows from the top);
    /// `contentSize` is the size the texture claims in design units. Null on bad data.
    static Texture* createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                   Size contentSize);

    bool initWithImage(Image* image);
    /// Reads the picture file `path` only as far as its header: the size and
    /// whether it has alpha now, the pixels when first needed. False (with a
    /// log line) when it cannot be read or is no PNG or JPEG Image decodes.
    bool initWithFileHeader(const std::string& path);
    /// A texture of `pixelsWide` x `pixelsHigh` pixels of `format` that
    /// `source` makes when they are first asked for, and makes again when
    /// they are needed after a reload, so it must give the same pixels each
    /// time. A source that fails leaves the texture blank. False for an empty
    /// size or no source.
    bool initWithPixelSource(PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize,
                             std::function<bool(Image&)> source);
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize);

    /// Replaces the pixels (size and format may change); the next draw uploads them.
    bool updateWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize);
    /// Marks the pixels as also living in the picture file `path`: they are
    /// dropped once the renderer has its copy. Replacing them unmarks it.
    void setSourceFile(const std::string& path);
    const std::string& sourceFile() const { return sourceFile_; }
    /// Drops the renderer's copy; the next draw rebuilds it from the pixels,
    /// made again then when they were dropped (a file that no longer decodes
    /// leaves the texture blank, with a log line).
    void reload();

    /// Unique to this texture and its pixels: replacing them (updateWithData)
    /// gives a new one, so a picture drawn from older pixels is seen to differ.
    uint64_t version() const { return version_; }

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return contentSize_; }
    PixelFormat pixelFormat() const { return format_; }
    bool hasAlpha() const { return format_ == PixelFormat::RGBA8888; }
    /// The pixels, decoded (or made) now when only the file's header was read
    /// (or only the source given); null while they live only in the renderer
    /// (and the file or source), or when the file no longer decodes (with a
    /// log line) or the source failed.
    const Image* image() const;

    // For renderers: the device copy is a cache, so a const texture may fill
    // it. Setting none when there was one makes dropped pixels again.
    DeviceData* deviceData() const { return device_.get(); }
    void setDeviceData(std::unique_ptr<DeviceData> data) const;

protected:
    Texture() = default;
    ~Texture() override;

private:
    void keep(Image* image) const;
    void makePending() const;

    mutable Image* image_ = nullptr; // dropped by setDeviceData when remake_ can make it again
    // Decoding settles what a header said, so they change when first drawn.
    mutable int width_ = 0, height_ = 0;
    mutable PixelFormat format_ = PixelFormat::RGBA8888;
    mutable std::function<bool(Image&)> pending_; // makes the pixels not made yet
    std::function<bool(Image&)> remake_;          // makes them again; empty when they exist only here
    std::string sourceFile_;
    Size contentSize_;
    mutable std::unique_ptr<DeviceData> device_;
    uint64_t version_ = nextVersion();

    static uint64_t nextVersion();
};

} // namespace eng
