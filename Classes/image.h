// A decoded picture kept in memory with the texture made from it, so the
// texture can be rebuilt after the graphics context is restored.
#pragma once

#include "gdata.h"

#include "eng/image.h"

#include <string>

namespace eng {
class Sprite;
class Texture;
} // namespace eng
class CFilePackage;

/// A member or local of its owner (not handed to the auto-release pool).
class CImage : public eng::Image, public CGDataCallBack {
public:
    CImage();
    ~CImage() override;

    /// Reads the named file (".cpt" names are deciphered) and decodes it; the
    /// flag is the decoder's JPEG option. False when missing or not a picture.
    bool Load(const std::string& fileName, bool jpegOption);
    bool Load(const unsigned char* bytes, std::size_t length, bool jpegOption);
    /// Decodes an entry of a loaded package; false for a null package or a missing entry.
    bool Load(const CFilePackage* package, const std::string& name, bool jpegOption);

    /// Made on the first call; null (tried again next time) when it cannot be made.
    eng::Texture* GetTexture();
    /// A new auto-released sprite of the whole texture, or null.
    eng::Sprite* CreateSprite();

    void OnGraphicsRestored() override;

    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

private:
    eng::Texture* Texture_ = nullptr; // one reference held
};
