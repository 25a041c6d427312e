// Row packing of pictures into pages and the pages' textures.
#include "imagepackage.h"

#include "image.h"

#include "eng/sprite.h"
#include "eng/texture.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs decoded pictures into fixed-size pixel pages, row by row, and makes sprites that each show
// one picture's part of a page's texture. CImagePackages sends a picture to its last page and
// opens another when that one reports PAGE_FULL. Within a page, MakeRoom picks the row, then
// AddImage copies the pixels and records the place under the name. The texture is built from the
// pixels when first needed and dropped when a picture is added.
int RoundUp8(int n)
{
    // Integer division drops the remainder: 100 becomes 107 / 8 * 8 = 104, while 104 stays 104.
    return (n + 7) / 8 * 8;
}

} // namespace

CImagePackage::CImagePackage(int width, int height, bool withAlpha)
    : Width_(RoundUp8(width)), Height_(RoundUp8(height)), WithAlpha_(withAlpha), BytesPerPixel_(withAlpha ? 4 : 3)
{
    Size_ = Width_ * Height_ * BytesPerPixel_;
    Pixels_.assign(static_cast<size_t>(Size_), 0);
    CGData::Instance()->Join(this);
}

CImagePackage::~CImagePackage()
{
    CGData::Instance()->Leave(this);
    ReleaseTexture();
}

bool CImagePackage::Add(CFilePackage* package, const std::string& name)
{
    if (IsExist(name))
        return true;
    CImage image;
    if (!image.Load(package, name, false)) {
        SetErrorNo(LOAD_FAILED);
        return false;
    }
    return AddImage(name, &image);
}

bool CImagePackage::AddImage(const std::string& name, const CImage* image)
{
    // Rows are copied byte for byte, so the picture must have the page's pixel size: 32 bits with
    // alpha, 24 without.
    if (!image || image->bitsPerPixel() != BytesPerPixel_ * 8)
        return false;
    const int w = image->width(), h = image->height();
    // MakeRoom comes last because it moves the cursor, and it relies on the picture being no wider
    // than an empty row.
    if (w > Width_ || RowTop_ + h > Height_ || !MakeRoom(w, h))
        return false;
    const size_t rowBytes = static_cast<size_t>(w * BytesPerPixel_);
    // On a 256-wide page with alpha, cursor 16 and row top 8, the first row lands at byte (8 * 256
    // + 16) * 4 = 8256.
    for (int i = 0; i < h; ++i)
        std::memcpy(&Pixels_[static_cast<size_t>(((RowTop_ + i) * Width_ + CursorX_) * BytesPerPixel_)],
                    image->data() + rowBytes * static_cast<size_t>(i), rowBytes);
    Places_.emplace(name, eng::Rect(static_cast<float>(CursorX_), static_cast<float>(RowTop_), static_cast<float>(w),
                                    static_cast<float>(h)));
    CursorX_ += w;
    // The next sprite rebuilds the texture with the new picture; sprites made
    // before keep the old one.
    ReleaseTexture();
    return true;
}

// Stays in the current row, or opens the next one; false (page full) when
// the picture fits in neither.
bool CImagePackage::MakeRoom(int w, int h)
{
    if (CursorX_ + w <= Width_) {
        // The row grows to its tallest picture, so the next row starts below them all.
        RowHeight_ = std::max(RowHeight_, h);
        return true;
    }
    if (RowTop_ + RowHeight_ + h > Height_) {
        SetErrorNo(PAGE_FULL);
        return false;
    }
    // The old row's height must be added before RowHeight_ takes the new picture's.
    RowTop_ += RowHeight_;
    CursorX_ = 0;
    RowHeight_ = h;
    return true;
}

eng::Rect CImagePackage::GetPlace(const std::string& name) const
{
    const auto it = Places_.find(name);
    return it == Places_.end() ? eng::Rect() : it->second;
}

eng::Sprite* CImagePackage::CreateSprite(const std::string& name)
{
    const auto it = Places_.find(name);
    if (it == Places_.end())
        return nullptr;
    eng::Texture* texture = GetTexture();
    return texture ? eng::Sprite::createWithTexture(texture, it->second, false) : nullptr;
}

eng::Texture* CImagePackage::GetTexture()
{
    if (!Texture_) {
        Texture_ = eng::Texture::createWithData(
            Pixels_.data(), WithAlpha_ ? eng::PixelFormat::RGBA8888 : eng::PixelFormat::RGB888, Width_, Height_,
            eng::Size(static_cast<float>(Width_), static_cast<float>(Height_)));
        if (Texture_)
            Texture_->retain();
    }
    return Texture_;
}

void CImagePackage::ReleaseTexture()
{
    if (Texture_)
        Texture_->release();
    Texture_ = nullptr;
}

void CImagePackage::OnGraphicsRestored()
{
    if (Texture_ &&
        !Texture_->updateWithData(Pixels_.data(), WithAlpha_ ? eng::PixelFormat::RGBA8888 : eng::PixelFormat::RGB888,
                                  Width_, Height_, eng::Size(static_cast<float>(Width_), static_cast<float>(Height_))))
        ReleaseTexture();
}

CImagePackages::~CImagePackages()
{
    for (CImagePackage* page : Pages_)
        delete page;
}

bool CImagePackages::Add(CFilePackage* package, const std::string& name)
{
    if (IsExist(name))
        return true;
    // Space left on earlier pages is not tried again.
    CImagePackage* page = Pages_.empty() ? NewPage() : Pages_.back();
    if (page->Add(package, name))
        return true;
    if (page->GetErrorNo() != PAGE_FULL)
        return false;
    // The picture is decoded again for the new page, and a failure there is final.
    return NewPage()->Add(package, name);
}

CImagePackage* CImagePackages::NewPage()
{
    Pages_.push_back(new CImagePackage(Width_, Height_, WithAlpha_));
    return Pages_.back();
}

eng::Sprite* CImagePackages::CreateSprite(const std::string& name)
{
    // A page without the name returns null, so the search moves on.
    for (CImagePackage* page : Pages_)
        if (eng::Sprite* sprite = page->CreateSprite(name))
            return sprite;
    return nullptr;
}

bool CImagePackages::IsExist(const std::string& name) const
{
    return std::any_of(Pages_.begin(), Pages_.end(), [&](const CImagePackage* p) { return p->IsExist(name); });
}
