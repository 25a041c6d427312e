// Download requests to the host, one at a time per address, and the host's
// progress and completion reports passed on to listeners of that address.
#pragma once

#include "eng/ref.h"

#include <map>
#include <string>
#include <vector>

/// How a download ended, as its listeners hear it.
enum class DownloadResult { Succeeded, Failed, Cancelled };

class DownloadCallback {
public:
    virtual ~DownloadCallback() = default;
    virtual void OnDownloadProgress(const std::string& url, int progress) = 0;
    virtual void OnDownloadComplete(const std::string& url, DownloadResult result) = 0;
};

class CDownloadMgr : public eng::Ref {
public:
    static CDownloadMgr* Instance();

    /// Requests the download unless the address is still pending; always true.
    bool Download(const std::string& url, const std::string& filePath);
    /// Tells the listeners it was cancelled, then asks the host to stop it;
    /// only for a pending address.
    void CancelDownload(const std::string& url);

    void OnProgress(const std::string& url, int progress);
    void OnComplete(const std::string& url, bool success);

    /// Listeners are not owned and stay after completion; duplicates count twice.
    void AddCallBack(DownloadCallback* listener, const std::string& url);
    /// Removes the listener's first registration for the address.
    void DelCallBack(DownloadCallback* listener, const std::string& url);
    /// Removes the listener's first registration for every address.
    void DelCallBack(DownloadCallback* listener);
    /// Forgets the address and all its listeners.
    void DelCallBack(const std::string& url);

    CDownloadMgr(const CDownloadMgr&) = delete;
    CDownloadMgr& operator=(const CDownloadMgr&) = delete;
    ~CDownloadMgr() override = default;

private:
    CDownloadMgr() = default;

    std::vector<DownloadCallback*> ListenersOf(const std::string& url) const;
    bool RemovePending(const std::string& url);
    void Complete(const std::string& url, DownloadResult result);

    std::vector<std::string> Pending_;
    std::map<std::string, std::vector<DownloadCallback*>> Listeners_;
};
