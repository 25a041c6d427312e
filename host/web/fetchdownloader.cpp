// The page's downloads: the browser's fetch, into memory, capped while it
// arrives, then written and committed as the desktop's are. Everything runs
// on the page's one thread; reports queue up until the host takes them.
#include "downloader.h"

#include "eng/atomicfile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <emscripten/fetch.h>
#include <filesystem>
#include <utility>

// Each download is a Transfer kept on the heap until it is reaped, because the browser's handlers
// reach it through a raw pointer. run() opens the fetch, its progress handler enforces the size
// cap and reports percents, and its success handler passes the bytes to fetch(), which writes and
// commits them. Reports are queued under the transfer's id, so cancel() can pull back those not
// yet taken. Wherever an open fetch is closed, the transfer's own handle is cleared first. `done`
// marks a transfer ready for reap(), which runs only from start() and takeReports().
struct Downloader::Transfer {
    uint64_t id;
    std::string url, fetchUrl, path;
    Downloader* owner = nullptr;
    emscripten_fetch_t* fetch = nullptr; // open until the transfer ends
    bool cancelled = false;
    bool done = false;
    int lastPercent = -1;
};

Downloader::Downloader(DownloadOptions options) : options_(std::move(options))
{
    if (!options_.log)
        options_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

Downloader::~Downloader()
{
    // The handlers hold pointers to this object and to its transfers, so open fetches are closed
    // before either is freed.
    for (auto& t : transfers_)
        cancel(t->url);
}

void Downloader::start(const std::string& url, const std::string& fetchUrl, const std::string& path)
{
    reap();
    // A second request for a url still in flight is dropped without a report of its own: the
    // running one answers for both. A cancelled one does not block a new start.
    for (auto& t : transfers_)
        if (t->url == url && !t->cancelled && !t->done) {
            options_.log("download: already fetching " + url);
            return;
        }
    if (path.empty()) {
        fail(url, "no local path given");
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->url = url;
    t->fetchUrl = fetchUrl;
    t->path = path;
    t->owner = this;
    Transfer& ref = *t;
    transfers_.push_back(std::move(t));
    run(ref);
}

void Downloader::fail(const std::string& url, const std::string& why)
{
    options_.log("download: " + url + " failed: " + why);
    // No Transfer exists for this failure, so its report carries id 0. A Complete report has value
    // 0 for a failure and 1 for success.
    queue_.push_back({0, {DownloadReport::Complete, url, 0}});
}

void Downloader::cancel(const std::string& url)
{
    for (auto& t : transfers_) {
        if (t->url != url || t->cancelled)
            continue;
        t->cancelled = true;
        uint64_t id = t->id;
        // This also withdraws the reports of a transfer that has finished but whose reports were
        // not taken yet; report() drops any later ones.
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [id](auto& q) { return q.first == id; }),
                     queue_.end());
        if (t->fetch && !t->done) {
            options_.log("download: " + t->url + " cancelled");
            emscripten_fetch_t* open = std::exchange(t->fetch, nullptr);
            t->done = true;
            emscripten_fetch_close(open); // its error handler sees the transfer done
        }
    }
}

std::vector<DownloadReport> Downloader::takeReports()
{
    std::vector<DownloadReport> out;
    for (auto& q : queue_)
        out.push_back(std::move(q.second));
    queue_.clear();
    reap();
    return out;
}

void Downloader::reap()
{
    transfers_.remove_if([](const std::unique_ptr<Transfer>& t) { return t->done; });
}

void Downloader::report(Transfer& t, DownloadReport::Kind kind, int value)
{
    if (!t.cancelled)
        queue_.push_back({t.id, {kind, t.url, value}});
}

// Starts the fetch; its handlers finish the transfer on a later turn of the page.
void Downloader::run(Transfer& t)
{
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(options_.timeoutSeconds) * 1000u;
    attr.userData = &t;
    attr.onsuccess = [](emscripten_fetch_t* fetch) {
        Transfer& t = *static_cast<Transfer*>(fetch->userData);
        std::string error;
        // Runs before the close below, because it reads the body from the open handle.
        bool ok = t.owner->fetch(t, error);
        t.owner->options_.log("download: " + t.url + (ok ? " done" : " failed: " + error));
        t.owner->report(t, DownloadReport::Complete, ok ? 1 : 0);
        t.done = true;
        emscripten_fetch_close(std::exchange(t.fetch, nullptr));
    };
    attr.onerror = [](emscripten_fetch_t* fetch) {
        Transfer& t = *static_cast<Transfer*>(fetch->userData);
        if (t.done)
            return; // cancelled, or stopped for its size
        t.owner->options_.log("download: " + t.url + " failed: HTTP " + std::to_string(fetch->status) + " " +
                              fetch->statusText);
        t.owner->report(t, DownloadReport::Complete, 0);
        t.done = true;
        emscripten_fetch_close(std::exchange(t.fetch, nullptr));
    };
    attr.onprogress = [](emscripten_fetch_t* fetch) {
        Transfer& t = *static_cast<Transfer*>(fetch->userData);
        const int64_t maxBytes = t.owner->options_.maxBytes;
        const int64_t total = int64_t(fetch->totalBytes), received = int64_t(fetch->dataOffset + fetch->numBytes);
        if (total > maxBytes || received > maxBytes) {
            t.owner->options_.log("download: " + t.url + " failed: larger than " + std::to_string(maxBytes) + " bytes");
            t.owner->report(t, DownloadReport::Complete, 0);
            // Set before the close, so that an error handler called by closing returns early and
            // queues no second Complete.
            t.done = true;
            emscripten_fetch_close(std::exchange(t.fetch, nullptr));
            return;
        }
        // Without a known length total is 0 and no percent is reported; otherwise 512 of 2048
        // bytes gives 25. lastPercent drops repeats, and its start at -1 lets 0 through.
        int percent = total > 0 ? int(received * 100 / total) : -1;
        if (percent >= 0 && percent != t.lastPercent) {
            t.lastPercent = percent;
            t.owner->report(t, DownloadReport::Progress, percent);
        }
    };
    t.fetch = emscripten_fetch(&attr, t.fetchUrl.c_str());
    if (!t.fetch) {
        // No handler will run for a fetch that never opened, so the transfer is ended here and can
        // be reaped.
        t.done = true;
        options_.log("download: " + t.url + " failed: the page cannot fetch");
        report(t, DownloadReport::Complete, 0);
    }
}

// The whole answer arrived: into the target as the desktop commits it.
bool Downloader::fetch(Transfer& t, std::string& error)
{
    const emscripten_fetch_t& fetched = *t.fetch;
    // The cap is checked again on the final size, so it holds even if no progress event showed the
    // excess.
    if (int64_t(fetched.numBytes) > options_.maxBytes) {
        error = "larger than " + std::to_string(options_.maxBytes) + " bytes";
        return false;
    }
    std::error_code ec;
    // A failure here is not reported by itself; the open and write check below decides.
    std::filesystem::create_directories(std::filesystem::path(t.path).parent_path(), ec);
    eng::AtomicFile file(t.path);
    if (!file.isOpen() || !file.write(fetched.data, size_t(fetched.numBytes))) {
        error = "cannot write " + t.path;
        return false;
    }
    // On the page's one thread nothing can cancel a commit while it runs.
    const std::atomic<bool> cancelled{false};
    // A commit hook, when set, takes over the open file and decides success; it may leave an error
    // text of its own.
    bool ok = options_.commit ? options_.commit(file, cancelled, error) : file.commit();
    if (!ok && error.empty())
        error = "cannot write " + t.path;
    return ok;
}
