// The download manager.
#include "downloadmgr.h"

#include "hostbridge.h"

#include <algorithm>

namespace {

/// Removes the first occurrence; true when there was one.
template <class T>
bool EraseFirst(std::vector<T>& items, const T& item)
{
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end())
        return false;
    items.erase(it);
    return true;
}

} // namespace

CDownloadMgr* CDownloadMgr::Instance()
{
    static CDownloadMgr mgr;
    return &mgr;
}

bool CDownloadMgr::Download(const std::string& url, const std::string& filePath)
{
    if (std::find(Pending_.begin(), Pending_.end(), url) != Pending_.end())
        return true;
    Pending_.push_back(url);
    SendToHost(Request::Download{url, filePath});
    return true;
}

void CDownloadMgr::CancelDownload(const std::string& url)
{
    if (!RemovePending(url))
        return;
    Complete(url, DownloadResult::Cancelled);
    SendToHost(Request::CancelDownload{url});
}

void CDownloadMgr::OnProgress(const std::string& url, int progress)
{
    // Looping over a copy lets a listener register or deregister inside its callback; one removed
    // midway is still called, so it must outlive the report.
    for (DownloadCallback* listener : ListenersOf(url))
        listener->OnDownloadProgress(url, progress);
}

void CDownloadMgr::OnComplete(const std::string& url, bool success)
{
    RemovePending(url);
    Complete(url, success ? DownloadResult::Succeeded : DownloadResult::Failed);
}

void CDownloadMgr::AddCallBack(DownloadCallback* listener, const std::string& url)
{
    if (!url.empty())
        Listeners_[url].push_back(listener);
}

void CDownloadMgr::DelCallBack(DownloadCallback* listener, const std::string& url)
{
    const auto found = Listeners_.find(url);
    // The entry goes only with its last registration: a listener added twice and removed once
    // stays.
    if (found != Listeners_.end() && EraseFirst(found->second, listener) && found->second.empty())
        Listeners_.erase(found);
}

void CDownloadMgr::DelCallBack(DownloadCallback* listener)
{
    for (auto it = Listeners_.begin(); it != Listeners_.end();) {
        EraseFirst(it->second, listener);
        it = it->second.empty() ? Listeners_.erase(it) : std::next(it);
    }
}

void CDownloadMgr::DelCallBack(const std::string& url)
{
    // Pending_ is untouched, so the download itself goes on.
    Listeners_.erase(url);
}

std::vector<DownloadCallback*> CDownloadMgr::ListenersOf(const std::string& url) const
{
    // A copy: the list as it stood when the report began.
    const auto found = Listeners_.find(url);
    return found == Listeners_.end() ? std::vector<DownloadCallback*>() : found->second;
}

bool CDownloadMgr::RemovePending(const std::string& url)
{
    return EraseFirst(Pending_, url);
}

void CDownloadMgr::Complete(const std::string& url, DownloadResult result)
{
    for (DownloadCallback* listener : ListenersOf(url))
        listener->OnDownloadComplete(url, result);
}
