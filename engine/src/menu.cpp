// Menu touch handling: claim on an item, follow the finger, press on release.
#include "eng/menu.h"

#include "eng/events.h"
#include "eng/scenerunner.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool overlap(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// `length` long around the middle of [from, to], moved inside [low, high] where it fits.
float grownStart(float from, float to, float length, float low, float high)
{
    const float start = (from + to - length) / 2;
    return length <= high - low ? std::clamp(start, low, high - length) : start;
}

} // namespace

// Lets one touch at a time drive the menu's items. A swallowing listener is registered from
// onEnter() to onExit(); its began handler retains the item under the finger in tracked_, moves
// switch the item's selected state, and release activates it if the finger is still on it. Every
// end of a touch goes through stopTracking(), which undoes the selection and drops the reference.
Menu* Menu::create()
{
    return create({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    auto* menu = new Menu;
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    for (MenuItem* item : items)
        menu->addChild(item);
    return autoreleased(menu);
}

bool Menu::init()
{
    if (!Layer::init())
        return false;
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    return true;
}

Menu::~Menu()
{
    stopTracking();
}

void Menu::onEnter()
{
    Layer::onEnter();
    listener_ = TouchListener::create();
    // The menu's own reference keeps the listener valid in onExit() after the dispatcher has
    // released its one.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { stopTracking(); };
    SceneRunner::instance().getEventDispatcher().addListener(listener_, this);
}

void Menu::onExit()
{
    Layer::onExit();
    // No end of the touch will arrive once the listener is removed, so the item is let go here.
    stopTracking();
    SceneRunner::instance().getEventDispatcher().removeListener(listener_);
    listener_->release();
    listener_ = nullptr;
}

bool Menu::onTouchBegan(Touch* touch)
{
    // A second finger is refused while an item is tracked, and returning false leaves that touch
    // to the listeners asked later.
    if (tracked_ || !enabled_ || !isShown())
        return false;
    tracked_ = itemAt(touch->location);
    if (!tracked_)
        return false;
    tracked_->retain();
    tracked_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    if (!tracked_)
        return;
    const bool on = takesTouchAt(tracked_, touch->location);
    if (on && !tracked_->isSelected())
        tracked_->selected();
    else if (!on && tracked_->isSelected())
        tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!tracked_)
        return;
    MenuItem* item = tracked_;
    item->retain(); // the callback may drop the menu and the item
    const bool on = takesTouchAt(item, touch->location);
    // Done before the callback, which then finds the item unselected and the menu free for a new
    // touch.
    stopTracking();
    if (on)
        item->activate();
    item->release();
}

void Menu::stopTracking()
{
    if (!tracked_)
        return;
    if (tracked_->isSelected())
        tracked_->unselected();
    tracked_->release();
    tracked_ = nullptr;
}

bool Menu::isShown() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// The item must still be ours, pressable and under the finger.
bool Menu::takesTouchAt(const MenuItem* item, Vec2 world) const
{
    return item->getParent() == this && item->isVisible() && item->isEnabled() && touchArea(*item).containsPoint(world);
}

void Menu::setMinimumTouchSize(Size size, Rect bounds)
{
    minimumTouch_ = size;
    touchBounds_ = bounds;
}

Rect Menu::touchArea(const MenuItem& item) const
{
    const Rect grown = grownArea(item);
    for (const Node* child : getChildren()) {
        auto* other = dynamic_cast<const MenuItem*>(child);
        if (other && other != &item && other->isVisible() && overlap(grown, grownArea(*other)))
            return pictureArea(item);
    }
    return grown;
}

Rect Menu::pictureArea(const MenuItem& item) const
{
    const Rect r = item.rect();
    const AffineTransform t = nodeToWorldTransform();
    const Vec2 a = t.apply(r.origin), b = t.apply({r.maxX(), r.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect Menu::grownArea(const MenuItem& item) const
{
    const Rect p = pictureArea(item);
    const float w = std::max(p.size.width, minimumTouch_.width), h = std::max(p.size.height, minimumTouch_.height);
    if (w == p.size.width && h == p.size.height)
        return p;
    return {grownStart(p.minX(), p.maxX(), w, touchBounds_.minX(), touchBounds_.maxX()),
            grownStart(p.minY(), p.maxY(), h, touchBounds_.minY(), touchBounds_.maxY()), w, h};
}

MenuItem* Menu::itemAt(Vec2 world) const
{
    const auto& children = getChildren();
    // Backwards through the drawing order, so where items overlap the one on top wins.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (item && takesTouchAt(item, world))
            return item;
    }
    return nullptr;
}

} // namespace eng
