// A node showing a rectangle of a texture, a sprite frame or a whole picture,
// drawn as one textured quad with the node's full transform.
#pragma once

#include "eng/node.h"

#include <string>

namespace eng {

class SpriteFrame;
class Texture;

/// The anchor point is the centre by default. The content size is the
/// untrimmed size of what is shown; a trimmed picture sits inside it at its
/// frame's offset. Colour and opacity tint the quad.
class Sprite : public Node {
public:
    /// A sprite with nothing to show (set a texture or a frame later).
    static Sprite* create();
    /// The whole picture of an image file, through the texture cache; null
    /// when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    /// `rect` in texture pixels, y from the top row.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Null when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    const char* typeName() const override { return "Sprite"; }

    /// Shows the whole of `texture` (null shows nothing).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    /// Shows `rect` of the texture, upright, with the rectangle's size as content size.
    void setTextureRect(const Rect& rect);
    /// Shows `rect` (stored turned clockwise when `rotated`) inside a content
    /// size of `untrimmedSize`, at the offset of the frame last shown.
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    /// Shows the frame: its texture, rectangle, rotation, offset and untrimmed size.
    void setSpriteFrame(SpriteFrame* frame);
    /// Does nothing (and logs) when the cache has no frame of that name.
    void setSpriteFrame(const std::string& name);
    /// The frame shown, or null when the sprite shows a texture rectangle of its own.
    SpriteFrame* getSpriteFrame() const { return frame_; }

    /// The cache name of the frame shown, or empty.
    const std::string& getFrameName() const;
    /// The image file the sprite was made from, or empty.
    const std::string& getFileName() const { return file_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Sprite() = default;
    ~Sprite() override;

private:
    void setFrame(SpriteFrame* frame);

    Texture* texture_ = nullptr;   // retained
    SpriteFrame* frame_ = nullptr; // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    std::string file_;
};

} // namespace eng
