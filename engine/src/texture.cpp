// Textures over their pixels; the renderer uploads them on demand.
#include "eng/texture.h"

#include "picturesize.h"

#include "eng/fileutils.h"

#include <cassert>
#include <cstdio>
#include <vector>

namespace eng {

namespace {

// Holds a texture as a size, a format and, when they are needed, its pixels. The members share
// four pieces of state: the image, the device's copy, a function that can remake the image and a
// pending copy of that function. File headers and pixel sources give the size first and leave the
// make pending, and the first call of image() runs it. Once a device copy arrives, an image that
// can be remade is dropped; losing that copy makes the remake pending again. Textures made from
// raw data have no remake function, so they keep their image.
std::function<bool(Image&)> decodingOf(const std::string& path)
{
    return [path](Image& image) { return image.initWithImageFile(path); };
}

} // namespace

Texture* Texture::createWithImage(Image* image)
{
    auto* texture = new Texture;
    if (texture->initWithImage(image))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

Texture* Texture::createWithFileHeader(const std::string& path)
{
    auto* texture = new Texture;
    if (texture->initWithFileHeader(path))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

Texture* Texture::createWithPixelSource(PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize,
                                        std::function<bool(Image&)> source)
{
    auto* texture = new Texture;
    if (texture->initWithPixelSource(format, pixelsWide, pixelsHigh, contentSize, std::move(source)))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

Texture* Texture::createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize)
{
    auto* texture = new Texture;
    if (texture->initWithData(data, format, pixelsWide, pixelsHigh, contentSize))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

// Numbers are shared by all textures and start at 1, so no two calls return the same one.
uint64_t Texture::nextVersion()
{
    static uint64_t last = 0; // textures live on the main thread only
    return ++last;
}

Texture::~Texture()
{
    if (image_)
        image_->release();
}

bool Texture::initWithImage(Image* image)
{
    assert(!image_ && !width_ && "Texture: initialised twice");
    if (!image || image->empty())
        return false;
    // keep() takes over a reference, so the caller's image needs one more here.
    image->retain();
    keep(image);
    contentSize_ = Size(static_cast<float>(image->width()), static_cast<float>(image->height()));
    return true;
}

bool Texture::initWithFileHeader(const std::string& path)
{
    assert(!image_ && !width_ && "Texture: initialised twice");
    // Only the header is needed: a kept file is not copied for it.
    const FileUtils::SharedBytes bytes = FileUtils::instance().readShared(path);
    if (!bytes) {
        std::fprintf(stderr, "Texture: cannot read %s\n", path.c_str());
        return false;
    }
    int width = 0, height = 0;
    if (!acceptedPictureSize(bytes->data(), bytes->size(), width, height) || width == 0 || height == 0) {
        std::fprintf(stderr, "Texture: refused %s: not a PNG or JPEG of at most %d x %d\n", path.c_str(),
                     Image::kMaxSide, Image::kMaxSide);
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = pictureHasAlpha(bytes->data(), bytes->size()) ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    contentSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    setSourceFile(path);
    pending_ = remake_;
    return true;
}

bool Texture::initWithPixelSource(PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize,
                                  std::function<bool(Image&)> source)
{
    assert(!image_ && !width_ && "Texture: initialised twice");
    if (pixelsWide <= 0 || pixelsHigh <= 0 || !source)
        return false;
    width_ = pixelsWide;
    height_ = pixelsHigh;
    format_ = format;
    contentSize_ = contentSize;
    remake_ = std::move(source);
    pending_ = remake_;
    return true;
}

// Also makes a texture created from a decoded image remakeable, so its pixels can be dropped once
// the device has them. A make already pending is left as it is.
void Texture::setSourceFile(const std::string& path)
{
    sourceFile_ = path;
    remake_ = decodingOf(path);
}

const Image* Texture::image() const
{
    if (pending_)
        makePending();
    return image_;
}

// Takes over the caller's reference to the image. The image's own size and format replace those
// announced earlier, while the content size stays.
void Texture::keep(Image* image) const
{
    if (image_)
        image_->release();
    image_ = image;
    width_ = image->width();
    height_ = image->height();
    format_ = image->format();
    pending_ = nullptr;
}

void Texture::makePending() const
{
    // Moved out before the call, so a make that fails is not tried again on every image() call;
    // reload() makes it pending again.
    const std::function<bool(Image&)> make = std::move(pending_);
    pending_ = nullptr;
    auto* image = new Image;
    if (make(*image))
        keep(image);
    else
        image->release(); // a file's image has said why
}

void Texture::reload()
{
    device_.reset();
    // Pixels still held can be uploaded again as they are, so only a texture without them needs a
    // remake.
    if (!image_ && !pending_)
        pending_ = remake_;
}

void Texture::setDeviceData(std::unique_ptr<DeviceData> data) const
{
    // Must be worked out before device_ is overwritten. Null counts as a loss only if there was a
    // copy before.
    const bool lost = device_ && !data;
    device_ = std::move(data);
    if (device_ && image_ && remake_) {
        image_->release();
        image_ = nullptr;
    } else if (lost && !image_ && !pending_) {
        pending_ = remake_; // the copy they were dropped for is gone
    }
}

bool Texture::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize)
{
    assert(!image_ && !width_ && "Texture: initialised twice");
    return updateWithData(data, format, pixelsWide, pixelsHigh, contentSize);
}

// A failure returns before anything is changed, so the earlier contents stay usable.
bool Texture::updateWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize)
{
    auto* image = new Image;
    if (!image->initWithRawData(static_cast<const unsigned char*>(data), format, pixelsWide, pixelsHigh)) {
        image->release();
        return false;
    }
    keep(image);
    sourceFile_.clear();
    // The old source would bring back the old picture, and with it set the new pixels would be
    // dropped after their upload.
    remake_ = nullptr;
    contentSize_ = contentSize;
    version_ = nextVersion();
    reload();
    return true;
}

} // namespace eng
