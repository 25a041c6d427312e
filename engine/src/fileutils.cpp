// Finding and reading files, and writing them whole through a temporary file.
#include "eng/fileutils.h"

#include "eng/atomicfile.h"

#include <cstdio>
#include <sys/stat.h>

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

// At most `maxBytes`: a longer file fails as soon as it shows, whether its
// size says so up front or it grows while being read.
bool readWhole(const std::string& path, std::vector<unsigned char>& out, std::size_t maxBytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st;
    bool ok = ::fstat(::fileno(f), &st) == 0 && static_cast<unsigned long long>(st.st_size) <= maxBytes;
    // The stated size is read straight into place (no growing copies of a
    // large font); whatever the file has beyond it comes in chunks.
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        out.resize(std::fread(out.data(), 1, out.size(), f));
    }
    unsigned char chunk[65536];
    std::size_t got;
    while (ok && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        ok = got <= maxBytes - out.size();
        if (ok)
            out.insert(out.end(), chunk, chunk + got);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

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

bool FileUtils::readBytes(const std::string& name, std::vector<unsigned char>& out, std::size_t maxBytes) const
{
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (path.empty() || !readWhole(path, out, maxBytes)) {
        out.clear();
        if (popupNotify_)
            std::fprintf(stderr, "eng: cannot read %s\n", name.c_str());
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

void FileUtils::setReadHook(ReadHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex_);
    hooks_.push_back(std::make_unique<const ReadHook>(std::move(hook)));
    readHook_.store(hooks_.back().get(), std::memory_order_release);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty() || (size > 0 && !data))
        return false;
    AtomicFile file(path);
    return file.write(data, size) && file.commit();
}

void FileUtils::setWritablePath(const std::string& dir)
{
    writablePath_ = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

} // namespace eng
