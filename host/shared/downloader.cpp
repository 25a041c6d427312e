// The download queue every host shares; reports are handed over under a lock,
// since a transport may finish its transfers on threads of its own.
#include "downloader.h"

#include "eng/atomicfile.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

struct Downloader::Reports {
    std::mutex mutex;                                      // guards queue and DownloadTransfer::cancelled_ changes
    std::deque<std::pair<uint64_t, DownloadReport>> queue; // by transfer id
};

DownloadTransfer::DownloadTransfer(Downloader& owner, uint64_t id, std::string url, std::string fetchUrl,
                                   std::string path)
    : owner_(owner),
      id_(id),
      url_(std::move(url)),
      fetchUrl_(std::move(fetchUrl)),
      path_(std::move(path)),
      target_(std::filesystem::path(path_).lexically_normal().string())
{}

const DownloadOptions& DownloadTransfer::options() const
{
    return owner_.options_;
}

bool DownloadTransfer::open(std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    file_ = std::make_unique<eng::AtomicFile>(path_);
    if (file_->isOpen())
        return true;
    error = "cannot create a file beside " + path_;
    return false;
}

bool DownloadTransfer::fits(int64_t bytes)
{
    if (bytes > options().maxBytes)
        markTooLarge();
    return !tooLarge_;
}

bool DownloadTransfer::write(const char* data, size_t size)
{
    if (!fits(received_ + int64_t(size)) || !file_->write(data, size))
        return false;
    received_ += int64_t(size);
    return true;
}

void DownloadTransfer::progress(int64_t received, int64_t total)
{
    int percent = total > 0 ? int(received * 100 / total) : -1;
    if (percent >= 0 && percent != lastPercent_) {
        lastPercent_ = percent;
        owner_.report(*this, DownloadReport::Progress, percent);
    }
}

void DownloadTransfer::finish(bool fetched, std::string error)
{
    bool ok = false;
    if (tooLarge_) {
        error = "larger than " + std::to_string(options().maxBytes) + " bytes";
    } else if (fetched && !cancelled_) {
        const auto& commit = options().commit;
        ok = commit ? commit(*file_, cancelled_, error) : file_->commit();
    }
    if (!ok && error.empty())
        error = "cannot write " + path_;
    file_.reset(); // a file not committed goes with it
    const auto& log = options().log;
    if (cancelled_)
        log("download: " + url_ + (ok ? " cancelled after it was stored" : " cancelled"));
    else
        log("download: " + url_ + (ok ? " done" : " failed: " + error));
    owner_.report(*this, DownloadReport::Complete, ok ? 1 : 0);
    done_ = true;
}

Downloader::Downloader(DownloadOptions options) : Downloader(std::move(options), makeDownloadTransport()) {}

Downloader::Downloader(DownloadOptions options, std::unique_ptr<DownloadTransport> transport)
    : options_(std::move(options)), reports_(std::make_unique<Reports>()), transport_(std::move(transport))
{
    if (!options_.log)
        options_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

Downloader::~Downloader()
{
    for (auto& t : transfers_)
        cancelTransfer(*t);
    transport_.reset();
}

void Downloader::start(const std::string& url, const std::string& fetchUrl, const std::string& path)
{
    reap();
    for (auto& t : transfers_)
        if (t->url_ == url && !t->cancelled_ && !t->done_) {
            options_.log("download: already fetching " + url);
            return;
        }
    if (path.empty()) {
        fail(url, "no local path given");
        return;
    }
    transfers_.push_back(
        std::unique_ptr<DownloadTransfer>(new DownloadTransfer(*this, nextId_++, url, fetchUrl, path)));
    beginWaiting();
}

void Downloader::fail(const std::string& url, const std::string& why)
{
    options_.log("download: " + url + " failed: " + why);
    std::lock_guard<std::mutex> lock(reports_->mutex);
    reports_->queue.push_back({0, {DownloadReport::Complete, url, 0}});
}

void Downloader::cancel(const std::string& url)
{
    for (auto& t : transfers_)
        if (t->url_ == url)
            cancelTransfer(*t);
    beginWaiting(); // a transfer into the same target may start now
}

// Its reports go, and it reports no more; one still waiting for its target ends at once.
void Downloader::cancelTransfer(DownloadTransfer& t)
{
    if (t.cancelled_)
        return;
    {
        std::lock_guard<std::mutex> lock(reports_->mutex);
        t.cancelled_ = true;
        auto& queue = reports_->queue;
        queue.erase(std::remove_if(queue.begin(), queue.end(), [&t](auto& q) { return q.first == t.id_; }),
                    queue.end());
    }
    if (t.done_)
        return;
    if (t.begun_) {
        transport_->abort(t);
        return;
    }
    options_.log("download: " + t.url_ + " cancelled");
    t.done_ = true;
}

std::vector<DownloadReport> Downloader::takeReports()
{
    std::vector<DownloadReport> out;
    {
        std::lock_guard<std::mutex> lock(reports_->mutex);
        for (auto& q : reports_->queue)
            out.push_back(std::move(q.second));
        reports_->queue.clear();
    }
    reap();
    beginWaiting();
    return out;
}

void Downloader::report(DownloadTransfer& t, DownloadReport::Kind kind, int value)
{
    std::lock_guard<std::mutex> lock(reports_->mutex);
    if (!t.cancelled_)
        reports_->queue.push_back({t.id_, {kind, t.url_, value}});
}

// One transfer into a target at a time: the featured archive replaces its
// whole folder, which would take a second transfer's file there with it, and
// two installs would share the staging folders.
bool Downloader::targetBusy(const DownloadTransfer& t) const
{
    return std::any_of(transfers_.begin(), transfers_.end(), [&t](const auto& other) {
        return other->begun_ && !other->done_ && other->target_ == t.target_;
    });
}

void Downloader::beginWaiting()
{
    for (auto& t : transfers_)
        if (!t->begun_ && !t->done_ && !targetBusy(*t)) {
            t->begun_ = true;
            transport_->fetch(*t);
        }
}

void Downloader::reap()
{
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if ((*it)->done_) {
            if ((*it)->begun_)
                transport_->release(**it);
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
}
