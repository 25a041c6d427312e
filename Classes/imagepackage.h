// Pictures from content packages packed side by side into large pages, one
// texture per page, each picture drawn as a sprite of its rectangle.
#pragma once

#include "gdata.h"

#include "eng/geometry.h"

#include <map>
#include <string>
#include <vector>

namespace eng {
class Sprite;
class Texture;
} // namespace eng
class CFilePackage;
class CImage;

class ImagePackageInterface {
public:
    /// Why the last add failed.
    enum RESULT {
        NONE = 0,
        PAGE_FULL = 1,   // a new page is needed
        LOAD_FAILED = 2, // the picture could not be loaded from the package
    };

    virtual ~ImagePackageInterface() = default;
    /// Makes sure the package's picture `name` is packed.
    virtual bool Add(CFilePackage* package, const std::string& name) = 0;
    /// An auto-released sprite of the packed picture, or null.
    virtual eng::Sprite* CreateSprite(const std::string& name) = 0;

    RESULT GetErrorNo() const { return ErrorNo_; }
    void SetErrorNo(RESULT error) { ErrorNo_ = error; }

private:
    RESULT ErrorNo_ = NONE;
};

/// One page: rows packed left to right, top to bottom. Keeps its pixels for
/// life, so it can rebuild its texture after the graphics context is restored.
class CImagePackage : public ImagePackageInterface, public CGDataCallBack {
public:
    /// Sizes are rounded up to multiples of 8; RGBA with alpha, RGB without.
    CImagePackage(int width, int height, bool withAlpha);
    ~CImagePackage() override;

    bool Add(CFilePackage* package, const std::string& name) override;
    /// Places a decoded picture of the page's depth; a name keeps its first place.
    bool AddImage(const std::string& name, const CImage* image);
    eng::Sprite* CreateSprite(const std::string& name) override;
    bool IsExist(const std::string& name) const { return Places_.count(name) != 0; }
    /// Where the picture lies, in page pixels from the top left; empty when unknown.
    eng::Rect GetPlace(const std::string& name) const;

    void OnGraphicsRestored() override;

    CImagePackage(const CImagePackage&) = delete;
    CImagePackage& operator=(const CImagePackage&) = delete;

private:
    eng::Texture* GetTexture();
    bool MakeRoom(int w, int h);
    void ReleaseTexture();

    int Width_;
    int Height_;
    bool WithAlpha_;
    int CursorX_ = 0;
    int RowTop_ = 0;
    int RowHeight_ = 0;
    std::vector<unsigned char> Pixels_; // row 0 is the top row
    int Size_;
    int BytesPerPixel_;
    eng::Texture* Texture_ = nullptr; // one reference held
    std::map<std::string, eng::Rect> Places_;
};

/// A growing set of pages; only the last one receives pictures.
class CImagePackages : public ImagePackageInterface {
public:
    CImagePackages(int width, int height, bool withAlpha) : Width_(width), Height_(height), WithAlpha_(withAlpha) {}
    ~CImagePackages() override;

    /// A name is packed once, whatever the package; a full page opens one new page.
    bool Add(CFilePackage* package, const std::string& name) override;
    /// From the first page that holds the name.
    eng::Sprite* CreateSprite(const std::string& name) override;
    bool IsExist(const std::string& name) const;
    int GetPageCount() const { return static_cast<int>(Pages_.size()); }
    const CImagePackage* GetPage(int index) const { return Pages_.at(static_cast<size_t>(index)); }

    CImagePackages(const CImagePackages&) = delete;
    CImagePackages& operator=(const CImagePackages&) = delete;

private:
    CImagePackage* NewPage();

    int Width_;
    int Height_;
    bool WithAlpha_;
    std::vector<CImagePackage*> Pages_; // owned, in the order made
};
