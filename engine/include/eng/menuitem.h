// Menu items: the pressable nodes a Menu holds, and the sprite item whose
// look follows its state with a normal, a selected and a disabled picture.
#pragma once

#include "eng/node.h"

#include <functional>

namespace eng {

/// An item is anchored at its centre; its position is in its menu's space.
/// Only its menu selects and activates it, in answer to touches.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* item)>;

    const char* typeName() const override { return "MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// Runs the callback when enabled. The item stays alive while it runs,
    /// even if the callback removes it.
    virtual void activate();

    /// The finger is on the item / has left it.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    /// A disabled item takes no touches and ignores activate().
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// The area that takes touches: the bounding box in the menu's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();
    bool initWithCallback(Callback callback);

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// Shows one of its pictures (any nodes, usually sprites), which become its
/// children, laid over its content area from the lower-left corner. The
/// item's content size is the normal picture's. Selected without a selected
/// picture, or disabled without a disabled one, it shows the normal picture.
class SpriteMenuItem : public MenuItem {
public:
    /// Null when `normal` is null; `selectedImage` and `disabledImage` are optional.
    static SpriteMenuItem* create(Node* normal, Node* selectedImage, Node* disabledImage, Callback callback);
    bool initWithImages(Node* normal, Node* selectedImage, Node* disabledImage, Callback callback);
    const char* typeName() const override { return "SpriteMenuItem"; }

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }
    /// Replace a picture (the old one is removed); the normal one must not be null.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
    void setDisabledImage(Node* image) { replaceImage(disabledImage_, image); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    SpriteMenuItem() = default;

private:
    void replaceImage(Node*& slot, Node* image);
    void showCurrentImage();

    Node* normal_ = nullptr; // the pictures are children: the tree owns them
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

} // namespace eng
