// How the game's nodes hear touches and keys: listeners made and registered
// one way, each in its owner's place in the scene graph, and taken away again.
#pragma once

#include "eng/events.h"

#include <functional>

namespace eng {
class EventDispatcher;
}

namespace Listeners {

/// The runner's event dispatcher.
eng::EventDispatcher& Dispatcher();
/// A touch listener for `owner` that swallows the touches `began` claims;
/// the caller may add the other phases' handlers.
eng::TouchListener* ListenToTouches(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began);
/// A key listener for `owner` hearing key releases.
eng::KeyboardListener* ListenToKeyReleases(eng::Node* owner, std::function<void(int keyCode, eng::Event*)> released);
void Remove(eng::EventListener* listener);

/// Removes a listener and forgets it; nothing when it is null.
template <class Listener>
void StopListening(Listener*& listener)
{
    if (listener)
        Remove(listener);
    listener = nullptr;
}

} // namespace Listeners
