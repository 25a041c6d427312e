// Downloads for the game: each transfer runs with libcurl on its own worker
// thread into a temporary file; reports queue up until the main thread takes
// them, so the game only ever hears of downloads on its own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class AtomicFile;
}

struct DownloadReport {
    enum Kind { Progress, Complete } kind;
    std::string url;
    int value; // Progress: percent; Complete: 1 success, 0 failure
};

struct DownloadOptions {
    int64_t maxBytes = 20 * 1024 * 1024;
    int timeoutSeconds = 60;
    /// Runs on the worker once the whole file is in `file`, in place of the
    /// plain commit (`file.commit()`); false (with `error`) fails the download,
    /// and then the target must be as it was. `cancelled` turns true when the
    /// game cancels meanwhile: a commit that heeds it installs nothing.
    std::function<bool(eng::AtomicFile& file, const std::atomic<bool>& cancelled, std::string& error)> commit;
    /// Where log lines go; called from worker threads.
    std::function<void(const std::string&)> log;
};

class Downloader {
public:
    explicit Downloader(DownloadOptions options);
    /// Cancels every transfer and waits for the workers.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Starts fetching `fetchUrl` into `path`, reported as `url` (the address the
    /// game asked for); a second start for a running url is ignored. Transfers
    /// into one path run one after the other, in no set order.
    void start(const std::string& url, const std::string& fetchUrl, const std::string& path);
    /// Queues an immediate failure report for `url`.
    void fail(const std::string& url, const std::string& why);
    /// Aborts the transfer of `url`: no more reports, the partial file is removed.
    void cancel(const std::string& url);
    /// Reports since the last call, in order (main thread).
    std::vector<DownloadReport> takeReports();

private:
    struct Transfer;
    void run(Transfer& t);
    bool fetch(Transfer& t, std::string& error);
    void report(Transfer& t, DownloadReport::Kind kind, int value);
    void reap();
    bool claimTarget(Transfer& t);
    void releaseTarget(const Transfer& t);

    DownloadOptions options_;
    std::list<std::unique_ptr<Transfer>> transfers_; // main thread only
    uint64_t nextId_ = 1;
    std::mutex mutex_;                                      // guards queue_, busyTargets_ and Transfer::cancelled
    std::deque<std::pair<uint64_t, DownloadReport>> queue_; // by transfer id
    std::set<std::string> busyTargets_;                     // paths a transfer is writing or installing
    std::condition_variable targetFree_;                    // a target was released, or a transfer cancelled
};
