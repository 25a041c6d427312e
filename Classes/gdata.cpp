// The shared run-time state and its change notification.
#include "gdata.h"

#include <algorithm>

// Keeps the one shared state object and tells its listeners when a notifying value is set. The
// setters store the value before the walk, so a listener that reads the state back sees the new
// one.
CGData* CGData::Instance()
{
    static CGData data;
    return &data;
}

template <class Notify>
void CGData::NotifyAll(Notify notify) const
{
    // A copy, so a listener that joins or leaves cannot upset the walk.
    const std::vector<CGDataCallBack*> listeners = Listeners_;
    for (CGDataCallBack* listener : listeners)
        notify(listener);
}

void CGData::SetFirstPlay(bool firstPlay)
{
    FirstPlay_ = firstPlay;
    // Reads the member, not the parameter: if a listener sets the value again, those later in this
    // walk get the newest value.
    NotifyAll([this](CGDataCallBack* l) { l->OnFirstPlayChanged(FirstPlay_ ? 1 : 0); });
}

void CGData::SetEnterBackGround(bool background)
{
    EnterBackGround_ = background;
    NotifyAll([this](CGDataCallBack* l) { l->OnEnterBackGroundChanged(EnterBackGround_); });
}

void CGData::GraphicsRestored()
{
    NotifyAll([](CGDataCallBack* l) { l->OnGraphicsRestored(); });
}

void CGData::Join(CGDataCallBack* listener)
{
    // A double entry would be called twice, and Leave erases just one.
    if (std::find(Listeners_.begin(), Listeners_.end(), listener) == Listeners_.end())
        Listeners_.push_back(listener);
}

void CGData::Leave(CGDataCallBack* listener)
{
    const auto it = std::find(Listeners_.begin(), Listeners_.end(), listener);
    if (it != Listeners_.end())
        Listeners_.erase(it);
}
