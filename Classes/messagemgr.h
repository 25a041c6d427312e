// Messages from the host (nativeOnMessage) handed to registered listeners.
#pragma once

#include <map>
#include <string>

class CMessageNotify {
public:
    virtual ~CMessageNotify() = default;
    virtual void OnMessage(int id, int value, const std::string& text) = 0;
};

class CMessageMgr {
public:
    static CMessageMgr* Instance();

    /// Registers `listener` (not owned) for messages of `filter`; 0 takes every id.
    void AddListener(CMessageNotify* listener, int filter);
    void RemoveListener(CMessageNotify* listener);
    /// Calls every listener whose filter is 0 or `id`.
    void DispatchMessage(int id, int value, const std::string& text);

private:
    CMessageMgr() = default;

    std::map<CMessageNotify*, int> Listeners_;
};
