// A layer of menu items that turns touches into item presses.
#pragma once

#include "eng/layer.h"
#include "eng/menuitem.h"

#include <initializer_list>

namespace eng {

class TouchListener;
struct Touch;

/// Items are the menu's children, placed in its space; the menu stands at
/// the origin of its parent unless moved. While on stage it listens for
/// touches with scene-graph priority and swallows those it claims.
///
/// A touch is claimed when it begins on an enabled, visible item while the
/// menu is enabled and it and its ancestors are visible; among overlapping
/// items the one drawn on top wins. The touch then belongs to that item
/// alone: it is shown selected while the finger is on it, unselected while
/// the finger is off it, and activated when the touch ends on it. Ending
/// elsewhere, or a cancel, activates nothing. One touch at a time: other
/// fingers are not claimed while an item holds a touch.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    bool init() override;
    const char* typeName() const override { return "Menu"; }

    /// A disabled menu claims no new touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The item that holds the current touch, or null.
    MenuItem* getTrackedItem() const { return tracked_; }

    /// From now on an item smaller than `size` takes touches over an area of
    /// at least that size around its picture, moved inside `bounds` (both in
    /// world units), unless that area would overlap another shown item's
    /// grown area: then it takes them over its picture only.
    void setMinimumTouchSize(Size size, Rect bounds);
    /// Where `item` takes touches, in world coordinates.
    Rect touchArea(const MenuItem& item) const;

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    ~Menu() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void stopTracking();
    bool isShown() const;
    bool takesTouchAt(const MenuItem* item, Vec2 world) const;
    MenuItem* itemAt(Vec2 world) const;
    Rect pictureArea(const MenuItem& item) const;
    Rect grownArea(const MenuItem& item) const;

    TouchListener* listener_ = nullptr; // retained while on stage
    MenuItem* tracked_ = nullptr;       // retained during its touch
    bool enabled_ = true;
    Size minimumTouch_;
    Rect touchBounds_;
};

} // namespace eng
