// Whole-file writes that leave either the old file or the new one: the bytes
// go to a temporary file beside the target, reach the disk, and the
// temporary file is renamed over the target.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

/// Makes what was written to the descriptor `fd` reach the disk; false on
/// failure. Fuzz builds (ENG_NO_SYNC) skip it: durability is not what they
/// test, and a sync in every run would starve them of runs.
bool syncFile(int fd);

/// Whether syncFile makes writes reach the disk (it does unless told): a
/// process whose files are thrown away when it ends, such as a replay checked
/// on a server, need not wait for the disk. Set before any write.
void setFilesDurable(bool durable);

/// One write in progress. Thread rules: one thread uses an object; separate
/// objects may be used from any threads at once.
class AtomicFile {
public:
    /// Creates the temporary file "PATH.tmpPID-N" beside `path`; see isOpen.
    explicit AtomicFile(std::string path);
    /// Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Whether the temporary file could be created.
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    /// The temporary file (empty when it could not be created).
    const std::string& tempPath() const { return temp_; }

    /// Appends `size` bytes; false once any write failed.
    bool write(const void* data, std::size_t size);
    /// Flushes what was written to the disk and closes the file, which stays
    /// at tempPath() (for a caller that moves it itself); false on failure.
    bool finish();
    /// finish(), then renames the temporary file over the target (a FIFO, a
    /// link or an empty folder in its place included) and makes the rename
    /// durable; on failure the temporary file is removed.
    bool commit();

    /// The system's error number (errno) of the first failure; 0 while none.
    int error() const { return error_; }

    /// Whether `fileName` (no directory) is a name this facility gives its
    /// temporary files, so that a sweep after a crash can find them.
    static bool isTemporaryName(const std::string& fileName);
    /// After a crash, before anything writes: removes every temporary file
    /// left in `dir` itself. Its folders are not searched: a temporary file is
    /// made beside its target, and a folder below may hold content whose names
    /// merely look alike. Links are neither followed nor removed.
    static void removeTemporaryFiles(const std::string& dir);

    /// Called with the target after every successful commit, on the thread
    /// that committed: for a host whose files last only once it copies them
    /// to lasting storage (a browser page). Set once, before any write.
    using CommitObserver = void (*)(const std::string& path);
    static void setCommitObserver(CommitObserver observer);

private:
    void fail(int error);
    bool renameOver();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    bool committed_ = false;
};

} // namespace eng
