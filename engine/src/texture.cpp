// Textures over their pixels; the renderer uploads them on demand.
#include "eng/texture.h"

#include <cassert>

namespace eng {

Texture* Texture::createWithImage(Image* image)
{
    auto* texture = new Texture;
    if (texture->initWithImage(image))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

Texture* Texture::createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                 Size contentSize)
{
    auto* texture = new Texture;
    if (texture->initWithData(data, format, pixelsWide, pixelsHigh, contentSize))
        return autoreleased(texture);
    texture->release();
    return nullptr;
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
    image->retain();
    keep(image);
    contentSize_ = Size(static_cast<float>(image->width()), static_cast<float>(image->height()));
    return true;
}

void Texture::keep(Image* image)
{
    if (image_)
        image_->release();
    image_ = image;
    width_ = image->width();
    height_ = image->height();
    format_ = image->format();
}

void Texture::reload()
{
    device_.reset();
    if (image_ || sourceFile_.empty())
        return;
    auto* image = new Image;
    if (image->initWithImageFile(sourceFile_))
        keep(image);
    else
        image->release();  // the image has said why
}

void Texture::setDeviceData(std::unique_ptr<DeviceData> data) const
{
    device_ = std::move(data);
    if (device_ && image_ && !sourceFile_.empty()) {
        image_->release();
        image_ = nullptr;
    }
}

bool Texture::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                           Size contentSize)
{
    assert(!image_ && !width_ && "Texture: initialised twice");
    return updateWithData(data, format, pixelsWide, pixelsHigh, contentSize);
}

bool Texture::updateWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                             Size contentSize)
{
    auto* image = new Image;
    if (!image->initWithRawData(static_cast<const unsigned char*>(data), format, pixelsWide, pixelsHigh)) {
        image->release();
        return false;
    }
    keep(image);
    sourceFile_.clear();
    contentSize_ = contentSize;
    reload();
    return true;
}

} // namespace eng
