// Temporary files beside their target, flushed and committed by rename.
#include "eng/atomicfile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace eng {

namespace {

const char kTempMark[] = ".tmp";
AtomicFile::CommitObserver commitObserver = nullptr;
bool filesDurable = true;

// A new file with a name no other writer uses; the usual mode of a new file
// (umask applies). Returns the descriptor, or -1.
int createTemp(const std::string& path, std::string& temp)
{
    // The process id keeps names apart between processes, and the atomic counter does so between
    // threads of this one.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL refuses a name that exists, such as one left by an earlier process with the same
        // id. Only that error tries the next number; others end at once.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable; failure here is not worth failing the write.
void syncDirectory(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // The directory of a/b.txt is a, of b.txt the current one, and of /b.txt the root.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncFile(fd);
        ::close(fd);
    }
}

bool allDigits(const std::string& s, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

} // namespace

bool syncFile(int fd)
{
#ifdef ENG_NO_SYNC
    (void)fd;
    return true;
#else
    return !filesDurable || ::fsync(fd) == 0;
#endif
}

void setFilesDurable(bool durable)
{
    filesDurable = durable;
}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    if (!path_.empty())
        fd_ = createTemp(path_, temp_);
    if (fd_ < 0) {
        temp_.clear();
        fail(path_.empty() ? ENOENT : errno);
    }
}

void AtomicFile::fail(int error)
{
    if (!failed_)
        error_ = error != 0 ? error : EIO;
    failed_ = true;
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (fd_ < 0)
        fail(EBADF);
    while (!failed_ && size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return !failed_;
}

bool AtomicFile::finish()
{
    if (fd_ < 0) // never opened, or finished already
        return !temp_.empty() && !failed_;
    if (!syncFile(fd_))
        fail(errno);
    if (::close(fd_) != 0)
        fail(errno);
    fd_ = -1;
    return !failed_;
}

// An empty folder in the file's place holds nothing to lose: the file takes it.
bool AtomicFile::renameOver()
{
    if (::rename(temp_.c_str(), path_.c_str()) == 0)
        return true;
    if (errno != EISDIR || ::rmdir(path_.c_str()) != 0) {
        errno = EISDIR;
        return false;
    }
    return ::rename(temp_.c_str(), path_.c_str()) == 0;
}

bool AtomicFile::commit()
{
    if (committed_)
        return true;
    if (!finish() || !renameOver()) {
        fail(errno);
        if (!temp_.empty())
            ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    committed_ = true;
    syncDirectory(path_);
    if (commitObserver)
        commitObserver(path_);
    return true;
}

void AtomicFile::setCommitObserver(CommitObserver observer)
{
    commitObserver = observer;
}

bool AtomicFile::isTemporaryName(const std::string& fileName)
{
    // NAME.tmpPID-N with a NAME of at least one character
    const std::size_t mark = fileName.rfind(kTempMark);
    const std::size_t dash = fileName.rfind('-');
    // In save.dat.tmp123-4 the mark is at 8 and the dash at 15, so 123 and 4 must be digits. The
    // sizeof counts the closing zero, hence the 1 taken off.
    return mark != std::string::npos && mark > 0 && dash != std::string::npos && dash > mark &&
           allDigits(fileName, mark + sizeof kTempMark - 1, dash) && allDigits(fileName, dash + 1, fileName.size());
}

void AtomicFile::removeTemporaryFiles(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular && isTemporaryName(it->path().filename().string()))
            doomed.push_back(it->path());
    for (const fs::path& p : doomed)
        fs::remove(p, ec);
}

} // namespace eng
