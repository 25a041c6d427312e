// Downloads for the game: one queue of transfers with their checks (one
// transfer a url, one into a target at a time, the size cap, the commit) and
// their reports, over the transport each host fetches with. Reports queue up
// until the game's thread takes them, so the game only ever hears of
// downloads on its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AtomicFile;
}

struct DownloadReport {
    enum Kind { Progress, Complete } kind;
    std::string url;
    int value; // Progress: percent; Complete: 1 success, 0 failure (the game's HostDownloadStatus)
};

struct DownloadOptions {
    int64_t maxBytes = 20 * 1024 * 1024;
    int timeoutSeconds = 60;
    /// Runs once the whole file is in `file`, in place of the plain commit
    /// (`file.commit()`); false (with `error`) fails the download, and then
    /// the target must be as it was. `cancelled` turns true when the game
    /// cancels meanwhile: a commit that heeds it installs nothing.
    std::function<bool(eng::AtomicFile& file, const std::atomic<bool>& cancelled, std::string& error)> commit;
    /// Where log lines go; called from whatever thread the transport runs on.
    std::function<void(const std::string&)> log;
};

class Downloader;

/// One download as its transport runs it; these may be called on any thread.
class DownloadTransfer {
public:
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    const std::string& fetchUrl() const { return fetchUrl_; }
    const DownloadOptions& options() const;
    /// True once the game cancelled it: the transport stops, and finishes it.
    bool cancelled() const { return cancelled_; }
    /// Opens the temporary file beside the target, making its folder; false
    /// with `error` when it cannot.
    bool open(std::string& error);
    /// Appends what arrived to the open file; false past the size cap, or
    /// when the file does not take it.
    bool write(const char* data, size_t size);
    /// False, and the transfer too large, when `bytes` pass the size cap.
    bool fits(int64_t bytes);
    /// The transfer fails for its size, whatever else is said.
    void markTooLarge() { tooLarge_ = true; }
    /// `received` of `total` bytes (0: unknown) arrived: reported as a percent when that changes.
    void progress(int64_t received, int64_t total);
    /// The transfer ends: all of it arrived (`fetched`; then it is committed),
    /// or it failed for `error`. Logged and reported, unless cancelled.
    void finish(bool fetched, std::string error);

private:
    friend class Downloader;
    DownloadTransfer(Downloader& owner, uint64_t id, std::string url, std::string fetchUrl, std::string path);

    Downloader& owner_;
    const uint64_t id_;
    const std::string url_, fetchUrl_, path_;
    const std::string target_; // the path in normal form, to tell transfers into one file apart
    bool begun_ = false;       // handed to the transport (the game's thread only)
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::unique_ptr<eng::AtomicFile> file_;
    int64_t received_ = 0;
    int lastPercent_ = -1;
    bool tooLarge_ = false;
};

/// How a host fetches: libcurl on worker threads on the desktop, the
/// browser's fetch in the page.
class DownloadTransport {
public:
    /// Waits until every transfer it runs is finished.
    virtual ~DownloadTransport() = default;
    /// Starts fetching `transfer.fetchUrl()`; the transport finishes the transfer later.
    virtual void fetch(DownloadTransfer& transfer) = 0;
    /// The game cancelled `transfer`: stop it soon (it is still finished).
    virtual void abort(DownloadTransfer& transfer) = 0;
    /// `transfer` was finished and goes now: the transport lets go of it.
    virtual void release(DownloadTransfer& transfer) = 0;
};

/// The transport of the host this program is.
std::unique_ptr<DownloadTransport> makeDownloadTransport();

class Downloader {
public:
    /// Over the transport of the host this program is.
    explicit Downloader(DownloadOptions options);
    Downloader(DownloadOptions options, std::unique_ptr<DownloadTransport> transport);
    /// Cancels every transfer and waits for the transport.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Starts fetching `fetchUrl` into `path`, reported as `url` (the address the
    /// game asked for); a second start for a running url is ignored. Transfers
    /// into one path run one after the other, in the order they started.
    void start(const std::string& url, const std::string& fetchUrl, const std::string& path);
    /// Queues an immediate failure report for `url`.
    void fail(const std::string& url, const std::string& why);
    /// Aborts the transfer of `url`: no more reports, the partial file is removed.
    void cancel(const std::string& url);
    /// Reports since the last call, in order (the game's thread).
    std::vector<DownloadReport> takeReports();

private:
    friend class DownloadTransfer;
    struct Reports;
    void cancelTransfer(DownloadTransfer& t);
    void report(DownloadTransfer& t, DownloadReport::Kind kind, int value);
    void beginWaiting();
    bool targetBusy(const DownloadTransfer& t) const;
    void reap();

    DownloadOptions options_;
    std::unique_ptr<Reports> reports_;                       // filled from the transport's threads
    std::list<std::unique_ptr<DownloadTransfer>> transfers_; // the game's thread only, in the order they started
    uint64_t nextId_ = 1;
    std::unique_ptr<DownloadTransport> transport_;
};
