// Finding and reading files, and writing them whole through a temporary file.
#include "eng/fileutils.h"

#include "eng/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

bool isAbsolute(const std::string& name)
{
    return !name.empty() && name[0] == '/';
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int FileUtils::openRegularFile(const std::string& path, int flags, Links links, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return -1;
    };
    // Without O_NONBLOCK, opening a FIFO waits for its other end for ever.
    const int fd =
        ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0), 0666);
    // A FIFO opened for writing with no reader says ENXIO.
    if (fd < 0)
        return fail(errno == ELOOP   ? "a link, not a file"
                    : errno == ENXIO ? "not a regular file"
                                     : std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return fail("not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// At most `maxBytes`: a longer file fails as soon as it shows, whether its
// size says so up front or it grows while being read.
bool FileUtils::readRegularFile(const std::string& path, std::vector<unsigned char>& out, std::size_t maxBytes,
                                Links links, std::string* why)
{
    out.clear();
    const int fd = openRegularFile(path, O_RDONLY, links, why);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) <= maxBytes;
    int error = ok ? 0 : EFBIG;
    // The stated size is read straight into place (no growing copies of a
    // large font); whatever the file has beyond it comes in chunks.
    if (ok)
        out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    unsigned char chunk[65536];
    for (ssize_t n = 1; ok && n != 0;) {
        const bool inPlace = got < out.size();
        n = inPlace ? ::read(fd, out.data() + got, out.size() - got) : ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno != EINTR) {
            ok = false;
            error = errno;
        } else if (n > 0 && !inPlace && static_cast<std::size_t>(n) > maxBytes - got) {
            ok = false;
            error = EFBIG;
        } else if (n > 0) {
            if (!inPlace)
                out.insert(out.end(), chunk, chunk + n);
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    out.resize(ok ? got : 0);
    errno = error;
    if (!ok && why)
        *why = error == EFBIG ? "larger than " + std::to_string(maxBytes) + " bytes" : std::strerror(error);
    return ok;
}

FileUtils& FileUtils::instance()
{
    static FileUtils utils;
    return utils;
}

void FileUtils::addSearchPath(const std::string& dir)
{
    if (dir.empty())
        return;
    searchPaths_.push_back(dir.back() == '/' ? dir : dir + "/");
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty() || isAbsolute(name))
        return name;
    for (const std::string& dir : searchPaths_) {
        const std::string path = dir + name;
        if (isRegularFile(path))
            return path;
    }
    return name;
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !name.empty() && isRegularFile(fullPathForFilename(name));
}

bool FileUtils::readBytes(const std::string& name, std::vector<unsigned char>& out, std::size_t maxBytes,
                          Links links) const
{
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (auto kept = kept_.find(path); kept != kept_.end() && kept->second.size <= maxBytes) {
        out = *kept->second.bytes;
        return true;
    }
    std::string why = "no name";
    if (path.empty() || !readRegularFile(path, out, maxBytes, links, &why)) {
        out.clear();
        if (popupNotify_)
            std::fprintf(stderr, "eng: cannot read %s: %s\n", name.c_str(), why.c_str());
        return false;
    }
    const ReadHook* h = readHook_.load(std::memory_order_acquire);
    // The requested name, not the resolved path: a suffix rule must not see
    // the search directory.
    if (h && *h && !(*h)(name, out)) {
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::readString(const std::string& name) const
{
    std::vector<unsigned char> bytes;
    if (!readBytes(name, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

FileUtils::SharedBytes FileUtils::readShared(const std::string& name) const
{
    if (auto kept = kept_.find(fullPathForFilename(name)); kept != kept_.end())
        return kept->second.bytes;
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    return readBytes(name, *bytes) ? bytes : nullptr;
}

bool FileUtils::keep(const std::string& path)
{
    // A link could point elsewhere later; only a file in its own place is kept.
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    if (!readRegularFile(path, *bytes, kNoSizeLimit, Links::Refuse))
        return false;
    const std::size_t size = bytes->size();
    const ReadHook* h = readHook_.load(std::memory_order_acquire);
    if (h && *h && !(*h)(path, *bytes))
        return false;
    kept_[path] = {size, std::move(bytes)};
    return true;
}

void FileUtils::setReadHook(ReadHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex_);
    hooks_.push_back(std::make_unique<const ReadHook>(std::move(hook)));
    readHook_.store(hooks_.back().get(), std::memory_order_release);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size, int* error)
{
    if (path.empty() || (size > 0 && !data)) {
        if (error)
            *error = EINVAL;
        return false;
    }
    AtomicFile file(path);
    const bool written = file.write(data, size) && file.commit();
    if (error)
        *error = file.error();
    return written;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    writablePath_ = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

} // namespace eng
