// Input and notification events, and the listeners that receive them.
#pragma once

#include "eng/geometry.h"
#include "eng/ref.h"

#include <functional>
#include <string>

namespace eng {

class Node;

/// Key codes the engine reports.
namespace KeyCode {
constexpr int Back = 6;
constexpr int Menu = 7;
} // namespace KeyCode

/// Sent (with no user data) after the graphics context was rebuilt.
constexpr const char* kEventRendererRecreated = "renderer-recreated";

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// One finger, in design coordinates (y up).
struct Touch {
    int id = 0;
    Vec2 location, previousLocation, startLocation;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }

private:
    Type type_;
};

class CustomEvent : public Event {
public:
    CustomEvent(const std::string& name, void* userData) : Event(Type::Custom), name_(name), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_;
};

/// Base of every listener. Register it with the runner's event dispatcher,
/// either for a node (asked in the order the scene is seen from the top) or
/// with a fixed priority. A node's listeners are paused while it is off stage.
class EventListener : public Ref {
public:
    Event::Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    /// The node it was registered for, or null.
    Node* getOwner() const { return owner_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Event::Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Event::Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* owner_ = nullptr;
    int fixedPriority_ = 0;
};

/// Touches one at a time. `onTouchBegan` (required) claims a touch by
/// returning true; only claimers get that touch's moves, end and cancel.
/// A swallowing claimer hides the touch from the listeners asked after it.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    TouchListener() : EventListener(Event::Type::Touch) {}

    bool swallow_ = false;
};

/// Key presses and releases, with KeyCode values.
class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();

    std::function<void(int keyCode, Event*)> onKeyPressed, onKeyReleased;

private:
    KeyboardListener() : EventListener(Event::Type::Keyboard) {}
};

/// Custom events of one name.
class CustomListener : public EventListener {
public:
    static CustomListener* create(const std::string& eventName, std::function<void(CustomEvent*)> callback);

    const std::string& getEventName() const { return eventName_; }
    void invoke(CustomEvent* event) const;

private:
    CustomListener(const std::string& eventName, std::function<void(CustomEvent*)> callback)
        : EventListener(Event::Type::Custom), eventName_(eventName), callback_(std::move(callback))
    {}

    std::string eventName_;
    std::function<void(CustomEvent*)> callback_;
};

} // namespace eng
