// Menu items: activation, and the sprite item's choice of picture.
#include "eng/menuitem.h"

#include <cassert>

namespace eng {

// Gives an item its callback and, in the sprite kind, up to three child nodes as pictures. Changes
// of selection or enabling go to the base class first and then to showCurrentImage(), which picks
// one picture and hides the others. replaceImage() keeps the picture slots in step with the child
// list.
MenuItem::MenuItem()
{
    setAnchorPoint({0.5f, 0.5f});
}

bool MenuItem::initWithCallback(Callback callback)
{
    callback_ = std::move(callback);
    return init();
}

void MenuItem::activate()
{
    if (!enabled_ || !callback_)
        return;
    // The callback may drop the last outside reference to the item, for example by removing it
    // from its menu.
    retain();
    const Callback callback = callback_; // the callback may replace itself
    callback(this);
    release();
}

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selectedImage, Node* disabledImage, Callback callback)
{
    auto* item = new SpriteMenuItem;
    if (!item->initWithImages(normal, selectedImage, disabledImage, std::move(callback))) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

bool SpriteMenuItem::initWithImages(Node* normal, Node* selectedImage, Node* disabledImage, Callback callback)
{
    if (!normal || !initWithCallback(std::move(callback)))
        return false;
    setNormalImage(normal);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

void SpriteMenuItem::setNormalImage(Node* image)
{
    assert(image && "SpriteMenuItem needs a normal picture");
    replaceImage(normal_, image);
    // The item's size follows the normal picture alone, whichever picture is showing.
    setContentSize(image->getContentSize());
}

void SpriteMenuItem::replaceImage(Node*& slot, Node* image)
{
    if (slot == image)
        return;
    if (slot)
        removeChild(slot, true);
    // The slot changes right after the old picture is removed, since that may destroy it and
    // showCurrentImage() touches whatever the slots hold.
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    showCurrentImage();
}

void SpriteMenuItem::selected()
{
    MenuItem::selected();
    showCurrentImage();
}

void SpriteMenuItem::unselected()
{
    MenuItem::unselected();
    showCurrentImage();
}

void SpriteMenuItem::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

void SpriteMenuItem::showCurrentImage()
{
    Node* shown = normal_;
    // A missing picture falls back to the normal one, and a disabled item does not show its
    // selected picture even while selected.
    if (!isEnabled() && disabledImage_)
        shown = disabledImage_;
    else if (isEnabled() && isSelected() && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabledImage_})
        if (image)
            image->setVisible(image == shown);
}

} // namespace eng
