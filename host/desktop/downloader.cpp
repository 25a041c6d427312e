// libcurl transfers on worker threads, reports handed over under a mutex.
// libcurl is loaded by the first transfer, so a start-up that downloads
// nothing never maps it and the many libraries it needs.
#include "downloader.h"

#include "curlapi.h"

#include "eng/atomicfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

// Runs each download on its own thread and queues what happened as reports for the owner to take.
// start adds a Transfer and launches run, which waits until no other transfer holds the target,
// fetches into a temporary file beside it, commits that file and queues a completion. mutex_
// guards the queue, the busy targets and changes to `cancelled`. The list of transfers is walked
// without it in start and reap, so the public calls belong on one thread. The atomic flags cross
// without the lock: abort goes to the worker, done comes back.
struct Downloader::Transfer {
    uint64_t id;
    std::string url, fetchUrl, path;
    std::string target;             // the path in normal form, to tell transfers into one file apart
    bool cancelled = false;         // under the downloader's mutex
    std::atomic<bool> abort{false}; // read by curl's callbacks
    std::atomic<bool> done{false};
    std::unique_ptr<eng::AtomicFile> file;
    int64_t received = 0;
    // Starts at -1 so that 0 percent counts as a change and is reported.
    int lastPercent = -1;
    bool tooLarge = false;
    std::thread thread;
};

Downloader::Downloader(DownloadOptions options) : options_(std::move(options))
{
    if (!options_.log)
        options_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

Downloader::~Downloader()
{
    // All transfers are cancelled before the first join, so they wind down together, and one still
    // waiting for its target wakes up instead of blocking the join.
    for (auto& t : transfers_)
        cancel(t->url);
    for (auto& t : transfers_)
        t->thread.join();
}

void Downloader::start(const std::string& url, const std::string& fetchUrl, const std::string& path)
{
    reap();
    // A cancelled transfer may still be winding down; it does not stop a new one for the same
    // address, which waits in claimTarget if both want the same file.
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
    t->target = std::filesystem::path(path).lexically_normal().string();
    // The list holds pointers, so this reference stays valid when the vector grows and moves its
    // elements.
    Transfer& ref = *t;
    transfers_.push_back(std::move(t));
    ref.thread = std::thread([this, &ref] { run(ref); });
}

void Downloader::fail(const std::string& url, const std::string& why)
{
    options_.log("download: " + url + " failed: " + why);
    std::lock_guard<std::mutex> lock(mutex_);
    // Complete with value 0 is the same failure report that run queues.
    queue_.push_back({0, {DownloadReport::Complete, url, 0}});
}

void Downloader::cancel(const std::string& url)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : transfers_) {
        if (t->url != url || t->cancelled)
            continue;
        // Marking the transfer and removing its queued reports happen under one lock, and report
        // checks the mark under that lock, so no report can slip in afterwards.
        t->cancelled = true;
        t->abort = true;
        uint64_t id = t->id;
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [id](auto& q) { return q.first == id; }),
                     queue_.end());
    }
    targetFree_.notify_all(); // a transfer waiting for its target gives up
}

std::vector<DownloadReport> Downloader::takeReports()
{
    std::vector<DownloadReport> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& q : queue_)
            out.push_back(std::move(q.second));
        queue_.clear();
    }
    reap();
    return out;
}

void Downloader::reap()
{
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        // run sets done as its last step, so this join waits only for the thread to return.
        if ((*it)->done) {
            (*it)->thread.join();
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
}

void Downloader::report(Transfer& t, DownloadReport::Kind kind, int value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!t.cancelled)
        queue_.push_back({t.id, {kind, t.url, value}});
}

// One transfer into a target at a time: the featured archive replaces its
// whole folder, which would take a second transfer's file there with it, and
// two installs would share the staging folders.
bool Downloader::claimTarget(Transfer& t)
{
    std::unique_lock<std::mutex> lock(mutex_);
    targetFree_.wait(lock, [&] { return t.cancelled || !busyTargets_.count(t.target); });
    if (t.cancelled)
        return false;
    busyTargets_.insert(t.target);
    return true;
}

void Downloader::releaseTarget(const Transfer& t)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busyTargets_.erase(t.target);
    }
    // Waiters may want different targets; waking just one could pick a transfer that still has to
    // wait while the right one sleeps on.
    targetFree_.notify_all();
}

void Downloader::run(Transfer& t)
{
    // A transfer cancelled while waiting never claimed the target, so it leaves without
    // releaseTarget, which would free another transfer's claim.
    if (!claimTarget(t)) {
        options_.log("download: " + t.url + " cancelled");
        t.done = true;
        return;
    }
    std::error_code ec;
    // The error code is not examined: if the folder is missing, opening the temporary file fails
    // next and gives the message.
    std::filesystem::create_directories(std::filesystem::path(t.path).parent_path(), ec);
    std::string error;
    bool ok = false;
    t.file = std::make_unique<eng::AtomicFile>(t.path);
    if (!t.file->isOpen()) {
        error = "cannot create a file beside " + t.path;
    } else if (fetch(t, error) && !t.abort) {
        ok = options_.commit ? options_.commit(*t.file, t.abort, error) : t.file->commit();
        if (!ok && error.empty())
            error = "cannot write " + t.path;
    }
    t.file.reset(); // a file not committed goes with it
    releaseTarget(t);
    if (t.abort)
        options_.log("download: " + t.url + (ok ? " cancelled after it was stored" : " cancelled"));
    else
        options_.log("download: " + t.url + (ok ? " done" : " failed: " + error));
    // The completion is queued before done is set, so once start sees the address as free, its
    // report is already in the queue.
    report(t, DownloadReport::Complete, ok ? 1 : 0);
    t.done = true;
}

bool Downloader::fetch(Transfer& t, std::string& error)
{
    struct Context {
        Downloader* self;
        Transfer* t;
    } ctx{this, &t};
    auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* c = static_cast<Context*>(user);
        size_t n = size * count;
        // With a limit of 1000 and 900 received, a block of 200 would make 1100 and is refused,
        // while one of 100 still fits. Returning fewer bytes than were offered makes curl end the
        // transfer.
        if (c->t->received + int64_t(n) > c->self->options_.maxBytes) {
            c->t->tooLarge = true;
            return 0;
        }
        if (!c->t->file->write(data, n))
            return 0;
        c->t->received += int64_t(n);
        return n;
    };
    auto onProgress = +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
        auto* c = static_cast<Context*>(user);
        if (c->t->abort)
            return 1;
        // An unknown total gives -1 and no report. Otherwise 512 of 2048 bytes gives 25, and
        // further calls at 25 percent add nothing to the queue.
        int percent = total > 0 ? int(now * 100 / total) : -1;
        if (percent >= 0 && percent != c->t->lastPercent) {
            c->t->lastPercent = percent;
            c->self->report(*c->t, DownloadReport::Progress, percent);
        }
        return 0;
    };
    const Curl* api = curl();
    // unique_ptr does not call its deleter for a null handle, so the null cleanup pointer does no
    // harm when the library is missing.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api ? api->easyInit() : nullptr,
                                                               api ? api->easyCleanup : nullptr);
    if (!handle) {
        error = "libcurl unavailable";
        return false;
    }
    CURL* h = handle.get();
    const auto setopt = api->easySetopt;
    char message[CURL_ERROR_SIZE] = "";
    setopt(h, CURLOPT_URL, t.fetchUrl.c_str());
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
    // Makes an HTTP status of 400 or above a failure, so an error page is not stored as the file.
    setopt(h, CURLOPT_FAILONERROR, 1L);
    setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // These transfers run on worker threads, where curl must not use signals for its timeouts.
    setopt(h, CURLOPT_NOSIGNAL, 1L);
    setopt(h, CURLOPT_TIMEOUT, long(options_.timeoutSeconds));
    // Connecting gets at most 15 seconds of the whole: a timeout of 60 gives 15, one of 10 gives
    // 10.
    setopt(h, CURLOPT_CONNECTTIMEOUT, long(std::min(options_.timeoutSeconds, 15)));
    // This acts on a size the server announces; onData counts the bytes for the rest.
    setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBytes));
    setopt(h, CURLOPT_WRITEFUNCTION, onData);
    setopt(h, CURLOPT_WRITEDATA, &ctx);
    setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    setopt(h, CURLOPT_XFERINFODATA, &ctx);
    // curl leaves the progress callback uncalled by default, and without it a cancel could not
    // interrupt a running transfer.
    setopt(h, CURLOPT_NOPROGRESS, 0L);
    CURLcode rc = api->easyPerform(h);
    if (rc == CURLE_OK)
        return true;
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        error = "larger than " + std::to_string(options_.maxBytes) + " bytes";
    else
        error = message[0] ? message : api->easyStrerror(rc);
    return false;
}
