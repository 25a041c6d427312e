// The game's picture-name rule: a name with an image file's ending names a
// file, any other name a sprite frame.
#pragma once

#include <string>

namespace eng {
class Sprite;
}

namespace PictureName {

/// True for names ending (in any case) in .png, .jpg or .jpeg, optionally
/// followed by .cpt: those are image files, anything else a frame name.
bool IsImageFile(const std::string& name);

/// How an image file's name is read: through its stored ".cpt" name, or as given.
enum class FileName { Stored, AsGiven };

/// A sprite of the image file, else of the sprite frame `name` + ".png";
/// null when neither exists.
eng::Sprite* CreateSprite(const std::string& name, FileName fileName = FileName::Stored);

} // namespace PictureName
