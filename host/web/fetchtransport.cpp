// The page's downloads: the browser's fetch, into memory, capped while it
// arrives, then written and committed as the desktop's are. Everything runs
// on the page's one thread.
#include "downloader.h"

#include <algorithm>
#include <cstring>
#include <emscripten/fetch.h>
#include <map>
#include <utility>

namespace {

class FetchTransport : public DownloadTransport {
public:
    void fetch(DownloadTransfer& transfer) override
    {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = unsigned(transfer.options().timeoutSeconds) * 1000u;
        attr.userData = this;
        // Each handler first takes its transfer: a fetch closed by a cancel has none.
        attr.onsuccess = [](emscripten_fetch_t* fetch) {
            DownloadTransfer* t = owner(fetch).end(fetch);
            if (!t)
                return;
            std::string error;
            bool fetched = t->open(error) && t->write(fetch->data, size_t(fetch->numBytes));
            emscripten_fetch_close(fetch);
            t->finish(fetched, error);
        };
        attr.onerror = [](emscripten_fetch_t* fetch) {
            DownloadTransfer* t = owner(fetch).end(fetch);
            if (!t)
                return;
            std::string error = "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
            emscripten_fetch_close(fetch);
            t->finish(false, error);
        };
        attr.onprogress = [](emscripten_fetch_t* fetch) {
            FetchTransport& self = owner(fetch);
            auto open = self.open_.find(fetch);
            if (open == self.open_.end())
                return;
            DownloadTransfer& t = *open->second;
            int64_t total = int64_t(fetch->totalBytes), received = int64_t(fetch->dataOffset + fetch->numBytes);
            if (t.fits(total) && t.fits(received)) {
                t.progress(received, total);
                return;
            }
            self.open_.erase(open);
            emscripten_fetch_close(fetch);
            t.finish(false, {});
        };
        if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, transfer.fetchUrl().c_str()))
            open_[fetch] = &transfer;
        else
            transfer.finish(false, "the page cannot fetch");
    }

    void abort(DownloadTransfer& transfer) override
    {
        auto open = std::find_if(open_.begin(), open_.end(), [&transfer](auto& o) { return o.second == &transfer; });
        if (open == open_.end())
            return;
        emscripten_fetch_t* fetch = open->first;
        open_.erase(open);
        emscripten_fetch_close(fetch);
        transfer.finish(false, {});
    }

    void release(DownloadTransfer&) override {}

private:
    static FetchTransport& owner(emscripten_fetch_t* fetch) { return *static_cast<FetchTransport*>(fetch->userData); }

    // The fetch's transfer, which no longer waits for it; null once it was cancelled.
    DownloadTransfer* end(emscripten_fetch_t* fetch)
    {
        auto open = open_.find(fetch);
        if (open == open_.end())
            return nullptr;
        DownloadTransfer* t = open->second;
        open_.erase(open);
        return t;
    }

    std::map<emscripten_fetch_t*, DownloadTransfer*> open_; // until each ends
};

} // namespace

std::unique_ptr<DownloadTransport> makeDownloadTransport()
{
    return std::make_unique<FetchTransport>();
}
