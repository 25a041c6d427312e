// The game's touch and key listeners.
#include "listeners.h"

#include "eng/eventdispatcher.h"
#include "eng/scenerunner.h"

#include <utility>

namespace Listeners {

// Creates listeners, sets their first handler and registers them with the runner's dispatcher
// under the owner node. The returned pointer is what the caller later hands to Remove.
eng::EventDispatcher& Dispatcher()
{
    return eng::SceneRunner::instance().getEventDispatcher();
}

eng::TouchListener* ListenToTouches(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began)
{
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // The handler's return value decides whether the touch is claimed, and so whether swallowing
    // applies to it.
    listener->onTouchBegan = std::move(began);
    Dispatcher().addListener(listener, owner);
    return listener;
}

eng::KeyboardListener* ListenToKeyReleases(eng::Node* owner, std::function<void(int keyCode, eng::Event*)> released)
{
    eng::KeyboardListener* listener = eng::KeyboardListener::create();
    listener->onKeyReleased = std::move(released);
    Dispatcher().addListener(listener, owner);
    return listener;
}

void Remove(eng::EventListener* listener)
{
    Dispatcher().removeListener(listener);
}

} // namespace Listeners
