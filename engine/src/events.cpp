// Listener factories.
#include "eng/events.h"

namespace eng {

// Builds listeners that are already autoreleased, so a caller keeps one by retaining or
// registering it.
TouchListener* TouchListener::create()
{
    return autoreleased(new TouchListener);
}

KeyboardListener* KeyboardListener::create()
{
    return autoreleased(new KeyboardListener);
}

CustomListener* CustomListener::create(const std::string& eventName, std::function<void(CustomEvent*)> callback)
{
    return autoreleased(new CustomListener(eventName, std::move(callback)));
}

void CustomListener::invoke(CustomEvent* event) const
{
    // Without a callback the event is simply ignored.
    if (callback_)
        callback_(event);
}

} // namespace eng
