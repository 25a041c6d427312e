// A picture ready to draw: the kept pixels plus the renderer's copy of them,
// which is made on first use and made again whenever the renderer loses it.
#pragma once

#include "eng/geometry.h"
#include "eng/image.h"

#include <memory>

namespace eng {

/// Textures keep their pixels for their whole life, so the renderer can rebuild
/// its copy after the graphics context is lost without asking anyone. They are
/// made and used on the main thread only.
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
    /// Copies `pixelsWide` x `pixelsHigh` pixels of `format` (rows from the top);
    /// `contentSize` is the size the texture claims in design units. Null on bad data.
    static Texture* createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                   Size contentSize);

    bool initWithImage(Image* image);
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize);

    /// Replaces the pixels (size and format may change); the next draw uploads them.
    bool updateWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize);
    /// Drops the renderer's copy; the next draw rebuilds it from the kept pixels.
    void reload() { device_.reset(); }

    int pixelsWide() const { return image_->width(); }
    int pixelsHigh() const { return image_->height(); }
    Size contentSize() const { return contentSize_; }
    PixelFormat pixelFormat() const { return image_->format(); }
    bool hasAlpha() const { return image_->hasAlpha(); }
    const Image& image() const { return *image_; }

    // For renderers: the device copy is a cache, so a const texture may fill it.
    DeviceData* deviceData() const { return device_.get(); }
    void setDeviceData(std::unique_ptr<DeviceData> data) const { device_ = std::move(data); }

protected:
    Texture() = default;
    ~Texture() override;

private:
    Image* image_ = nullptr;
    Size contentSize_;
    mutable std::unique_ptr<DeviceData> device_;
};

} // namespace eng
