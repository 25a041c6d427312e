// The registry of listeners to the host's messages.
#include "messagemgr.h"

CMessageMgr* CMessageMgr::Instance()
{
    static CMessageMgr mgr;
    return &mgr;
}

void CMessageMgr::AddListener(CMessageNotify* listener, int filter)
{
    Listeners_[listener] = filter;
}

void CMessageMgr::RemoveListener(CMessageNotify* listener)
{
    Listeners_.erase(listener);
}

void CMessageMgr::DispatchMessage(int id, int value, const std::string& text)
{
    // A copy, so a listener may register or leave while being told; one that
    // left is not told any more.
    const std::map<CMessageNotify*, int> listeners = Listeners_;
    for (const auto& [listener, filter] : listeners)
        if ((filter == 0 || filter == id) && Listeners_.count(listener))
            listener->OnMessage(id, value, text);
}
