// Decoding into a CImage and keeping its texture in step with the pixels.
#include "image.h"

#include "filepackage.h"

#include "eng/fileutils.h"
#include "eng/sprite.h"
#include "eng/texture.h"

#include <vector>

namespace {

eng::Size SizeOf(const eng::Image& image)
{
    return {static_cast<float>(image.width()), static_cast<float>(image.height())};
}

} // namespace

CImage::CImage()
{
    CGData::Instance()->Join(this);
}

CImage::~CImage()
{
    CGData::Instance()->Leave(this);
    if (Texture_)
        Texture_->release();
}

// The engine's decoder picks the natural format by itself: its JPEG option has no say.
bool CImage::Load(const std::string& fileName, bool jpegOption)
{
    std::vector<unsigned char> bytes;
    eng::FileUtils::instance().readBytes(fileName, bytes);
    return Load(bytes.data(), bytes.size(), jpegOption);
}

bool CImage::Load(const unsigned char* bytes, std::size_t length, bool)
{
    return initWithImageData(bytes, length);
}

bool CImage::Load(const CFilePackage* package, const std::string& name, bool jpegOption)
{
    const std::vector<unsigned char>* entry = package ? package->Get(name) : nullptr;
    return entry && Load(entry->data(), entry->size(), jpegOption);
}

// The texture takes a copy of the pixels rather than a reference to this
// image, which lives as a member of its owner and not by reference count.
eng::Texture* CImage::GetTexture()
{
    if (!Texture_ && !empty()) {
        Texture_ = eng::Texture::createWithData(data(), format(), width(), height(), SizeOf(*this));
        if (Texture_)
            Texture_->retain();
    }
    return Texture_;
}

eng::Sprite* CImage::CreateSprite()
{
    eng::Texture* texture = GetTexture();
    return texture ? eng::Sprite::createWithTexture(texture) : nullptr;
}

void CImage::OnGraphicsRestored()
{
    if (Texture_)
        Texture_->updateWithData(data(), format(), width(), height(), SizeOf(*this));
}
