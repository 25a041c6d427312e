// Finding and reading files: search paths, whole-file reads through one hook,
// atomic whole-file writes, the writable directory.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// Process-wide file access.
/// Thread rules: search paths, the writable path and the notice switch are set
/// on the main thread before any worker reads (they are not locked); the read
/// functions, `setReadHook` and `writeFileAtomically` may be called from any
/// thread. The hook itself runs on the reading thread, so it must be safe to
/// call from several threads at once.
class FileUtils {
public:
    /// Sees the name as requested and the raw bytes of every whole-file read
    /// and may replace the bytes (to decipher them). Returning false fails the
    /// read.
    using ReadHook = std::function<bool(const std::string& name, std::vector<unsigned char>& bytes)>;
    /// Whether a file (by its full path) is still on its way, as a page's
    /// files stream in after it starts: asynchronous loads of it wait.
    using ArrivalCheck = std::function<bool(const std::string& fullPath)>;

    static FileUtils& instance();

    /// Appends a directory to search for relative names, in order.
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// Absolute names as they are; relative ones the first search path that
    /// holds them, else the name itself.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    static constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

    /// Whether opening a file goes through a link in its place.
    enum class Links { Follow, Refuse };
    /// Opens `path` with `flags` (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT)
    /// only when it is a regular file: a FIFO, a device or a folder in its
    /// place fails at once instead of blocking, and so does a link unless
    /// followed. The descriptor (close-on-exec, blocking), or -1 with `why`
    /// (and errno ENOENT for a missing file).
    static int openRegularFile(const std::string& path, int flags, Links links, std::string* why = nullptr);
    /// The bytes of the regular file `path` as they are (no search path, no
    /// hook); false (and `out` empty, `why` set) on failure, also when it holds
    /// more than `maxBytes` (then no more than that is ever read).
    static bool readRegularFile(const std::string& path, std::vector<unsigned char>& out, std::size_t maxBytes,
                                Links links, std::string* why = nullptr);

    /// The whole file through the read hook; false (and `out` empty) on
    /// failure, also when the file holds more than `maxBytes` (then no more
    /// than that is ever read) or is not a regular file (nor, unless
    /// followed, a link to one).
    bool readBytes(const std::string& name, std::vector<unsigned char>& out, std::size_t maxBytes = kNoSizeLimit,
                   Links links = Links::Follow) const;
    /// The whole file as a string (empty on failure).
    std::string readString(const std::string& name) const;

    using SharedBytes = std::shared_ptr<const std::vector<unsigned char>>;
    /// The whole file as readBytes reads it, but a kept file's bytes as they
    /// are kept, without a copy; null on failure.
    SharedBytes readShared(const std::string& name) const;

    /// Replaces the read hook; an empty hook leaves the bytes as read.
    void setReadHook(ReadHook hook);

    /// Main thread, before any worker reads. Reads the regular file at the
    /// full path `path` through the hook now and answers every later read of
    /// it with those bytes: for content that does not change while the
    /// process lives, such as the resources of a process that forks one child
    /// for each run (the hook must then stay the same). False when it cannot
    /// be read.
    bool keep(const std::string& path);

    /// Main thread only. Unset (as on a desktop), every file is there.
    void setArrivalCheck(ArrivalCheck check) { arrivalCheck_ = std::move(check); }
    bool isArriving(const std::string& fullPath) const { return arrivalCheck_ && arrivalCheck_(fullPath); }

    /// Writes `path` whole or not at all: a temporary file in the same
    /// directory, flushed to the disk, then renamed over `path`. A crash at
    /// any moment leaves the old file or the new one. False on any failure,
    /// with its system error number in `error` when given.
    static bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, int* error = nullptr);

    const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    /// Whether a file that cannot be read is reported on standard error.
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    // Readers (the main thread among them) take the current hook without a
    // lock, so none waits for a worker preempted while holding one. Every hook
    // set stays alive, as a reader may still be calling an older one.
    std::atomic<const ReadHook*> readHook_{nullptr};
    std::mutex hookMutex_; // setters only
    std::vector<std::unique_ptr<const ReadHook>> hooks_;
    bool popupNotify_ = true;
    ArrivalCheck arrivalCheck_; // main thread
    struct Kept {
        std::size_t size; // on the disk, before the hook
        SharedBytes bytes;
    };
    std::map<std::string, Kept> kept_; // by full path; only read once made
};

} // namespace eng
