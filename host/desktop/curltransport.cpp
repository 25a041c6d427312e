// The desktop's downloads: each transfer runs with libcurl on a worker thread
// of its own. libcurl is loaded by the first transfer, so a start-up that
// downloads nothing never maps it and the many libraries it needs.
#include "curlapi.h"
#include "downloader.h"

#include <algorithm>
#include <map>
#include <thread>

namespace {

// Fetches into the transfer's file on the calling thread; false with `error`.
bool fetchWithCurl(DownloadTransfer& t, std::string& error)
{
    auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        size_t n = size * count;
        return static_cast<DownloadTransfer*>(user)->write(data, n) ? n : 0;
    };
    auto onProgress = +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
        auto* t = static_cast<DownloadTransfer*>(user);
        if (t->cancelled())
            return 1;
        t->progress(now, total);
        return 0;
    };
    const Curl* api = curl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api ? api->easyInit() : nullptr,
                                                               api ? api->easyCleanup : nullptr);
    if (!handle) {
        error = "libcurl unavailable";
        return false;
    }
    CURL* h = handle.get();
    const auto setopt = api->easySetopt;
    const DownloadOptions& options = t.options();
    char message[CURL_ERROR_SIZE] = "";
    setopt(h, CURLOPT_URL, t.fetchUrl().c_str());
    setopt(h, CURLOPT_ERRORBUFFER, message);
    // Only web addresses: the address comes from content, and file: or other
    // schemes must not be reachable. A libcurl that cannot hold to that fetches nothing.
    if (setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        error = "this libcurl cannot limit downloads to http and https";
        return false;
    }
    setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(h, CURLOPT_MAXREDIRS, 5L);
    setopt(h, CURLOPT_FAILONERROR, 1L);
    setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(h, CURLOPT_NOSIGNAL, 1L);
    setopt(h, CURLOPT_TIMEOUT, long(options.timeoutSeconds));
    setopt(h, CURLOPT_CONNECTTIMEOUT, long(std::min(options.timeoutSeconds, 15)));
    setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    setopt(h, CURLOPT_WRITEFUNCTION, onData);
    setopt(h, CURLOPT_WRITEDATA, &t);
    setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    setopt(h, CURLOPT_XFERINFODATA, &t);
    setopt(h, CURLOPT_NOPROGRESS, 0L);
    CURLcode rc = api->easyPerform(h);
    if (rc == CURLE_OK)
        return true;
    if (rc == CURLE_FILESIZE_EXCEEDED)
        t.markTooLarge(); // as the server announced it
    error = message[0] ? message : api->easyStrerror(rc);
    return false;
}

class CurlTransport : public DownloadTransport {
public:
    ~CurlTransport() override
    {
        for (auto& worker : workers_)
            worker.second.join();
    }

    void fetch(DownloadTransfer& transfer) override
    {
        workers_[&transfer] = std::thread([&transfer] {
            std::string error;
            bool fetched = transfer.open(error) && fetchWithCurl(transfer, error);
            transfer.finish(fetched, error);
        });
    }

    // The worker sees the transfer cancelled at libcurl's next progress call.
    void abort(DownloadTransfer&) override {}

    void release(DownloadTransfer& transfer) override
    {
        auto worker = workers_.find(&transfer);
        worker->second.join();
        workers_.erase(worker);
    }

private:
    std::map<DownloadTransfer*, std::thread> workers_; // the game's thread only
};

} // namespace

std::unique_ptr<DownloadTransport> makeDownloadTransport()
{
    return std::make_unique<CurlTransport>();
}
