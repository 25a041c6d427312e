// Textures over kept pixels; the renderer uploads them on demand.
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
    assert(!image_ && "Texture: initialised twice");
    if (!image || image->empty())
        return false;
    image->retain();
    image_ = image;
    contentSize_ = Size(static_cast<float>(image->width()), static_cast<float>(image->height()));
    return true;
}

bool Texture::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                           Size contentSize)
{
    assert(!image_ && "Texture: initialised twice");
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
    if (image_)
        image_->release();
    image_ = image;
    contentSize_ = contentSize;
    reload();
    return true;
}

} // namespace eng
