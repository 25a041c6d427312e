// The picture-name rule and the sprite it makes.
#include "picturename.h"

#include "cptfile.h"

#include "eng/sprite.h"

#include <algorithm>
#include <cctype>

namespace {

// Decides from a name's ending whether it is a file to load or a sprite frame, and makes the
// sprite accordingly.
bool EndsWith(const std::string& text, const std::string& ending)
{
    // The last occurrence must reach the end of the text; a text shorter than the ending is never
    // found, so the subtraction cannot wrap.
    const size_t at = text.rfind(ending);
    return at != std::string::npos && at == text.size() - ending.size();
}

} // namespace

namespace PictureName {

bool IsImageFile(const std::string& name)
{
    static const char* const kEndings[] = {".png", ".png.cpt", ".jpg", ".jpg.cpt", ".jpeg", ".jpeg.cpt"};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kEndings), std::end(kEndings),
                       [&](const char* ending) { return EndsWith(lower, ending); });
}

eng::Sprite* CreateSprite(const std::string& name, FileName fileName)
{
    // "frog" asks for the frame "frog.png", while "frog.png" itself is opened as a file.
    if (!IsImageFile(name))
        return eng::Sprite::createWithSpriteFrameName(name + ".png");
    return eng::Sprite::create(fileName == FileName::Stored ? CptFileName(name) : name);
}

} // namespace PictureName
