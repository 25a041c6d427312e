// Safe zip unpacking with libzip: check every entry, build the new directory
// beside the old one, then swap them. libzip is loaded by the first unpack,
// so a start-up never maps it and the cipher library it needs.
#include "unpacker.h"

#ifndef PONDARIA_ZIP_LINKED
#include "lazylibrary.h"
#endif

#include "eng/atomicfile.h"
#include "eng/check.h"

#include <zip.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The libzip entry points the unpacking uses.
struct Zip {
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) getNumEntries = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_file_get_external_attributes) getExternalAttributes = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
};

#ifdef PONDARIA_ZIP_LINKED
// Where nothing loads at run time (a browser page), libzip is linked in.
const Zip* zipLibrary()
{
    static const Zip linked{
        &zip_open,        &zip_discard, &zip_get_num_entries, &zip_stat_index, &zip_file_get_external_attributes,
        &zip_fopen_index, &zip_fread,   &zip_fclose};
    return &linked;
}
#else
// Loaded once, by whichever unpack comes first; null when the library or an
// entry point is missing.
const Zip* zipLibrary()
{
    static const Zip* loaded = []() -> const Zip* {
        const LazyLibrary library(PONDARIA_ZIP_LIBRARY);
        static Zip api;
        bool complete = library.load(api.open, "zip_open") && library.load(api.discard, "zip_discard") &&
                        library.load(api.getNumEntries, "zip_get_num_entries") &&
                        library.load(api.statIndex, "zip_stat_index") &&
                        library.load(api.getExternalAttributes, "zip_file_get_external_attributes") &&
                        library.load(api.fopenIndex, "zip_fopen_index") && library.load(api.fread, "zip_fread") &&
                        library.load(api.fclose, "zip_fclose");
        return complete ? &api : nullptr;
    }();
    return loaded;
}
#endif

struct Entry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size;
};

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

bool isRegularFile(const Zip& api, zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (api.getExternalAttributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return true; // other systems record no links
    mode_t mode = attributes >> 16;
    return (mode & S_IFMT) == 0 || S_ISREG(mode);
}

// Sorts the entries into kept files and skipped names (unsafe, links); false
// when a cap is exceeded. Repeated names never get here: libzip's consistency
// check refuses such an archive whole.
bool collectEntries(const Zip& api, zip_t* za, const UnpackLimits& limits, std::vector<Entry>& kept, UnpackResult& r)
{
    zip_int64_t count = api.getNumEntries(za, 0);
    if (count > limits.maxEntries) {
        r.error = "archive has " + std::to_string(count) + " entries, more than " + std::to_string(limits.maxEntries);
        return false;
    }
    int64_t total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        if (api.statIndex(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            r.error = "unreadable entry " + std::to_string(i);
            return false;
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/')
            continue; // folders come with their files
        if (!isSafeEntryName(name) || !isRegularFile(api, za, i)) {
            r.skipped.push_back(name);
            continue;
        }
        total += int64_t(st.size);
        if (st.size > zip_uint64_t(limits.maxTotalBytes) || total > limits.maxTotalBytes) {
            r.error = "archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes";
            return false;
        }
        kept.push_back({i, name, st.size});
    }
    return true;
}

// Reads no more than the entry declares: the declared sizes were checked
// against the cap, so the new directory never holds more than the cap.
bool extractEntry(const Zip& api, zip_t* za, const Entry& e, const fs::path& target, std::string& error)
{
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(api.fopenIndex(za, e.index, 0), api.fclose);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::unique_ptr<FILE, decltype(&fclose)> out(std::fopen(target.c_str(), "wbx"), fclose);
    if (!in || !out) {
        error = "cannot unpack " + e.name;
        return false;
    }
    char buf[64 * 1024];
    zip_uint64_t done = 0;
    for (zip_int64_t n; (n = api.fread(in.get(), buf, sizeof buf)) != 0; done += zip_uint64_t(n)) {
        if (n > 0 && zip_uint64_t(n) > e.size - done) {
            error = "entry " + e.name + " holds more than the " + std::to_string(e.size) + " bytes it declares";
            return false;
        }
        if (n < 0 || std::fwrite(buf, 1, size_t(n), out.get()) != size_t(n)) {
            error = "damaged or unwritable entry " + e.name;
            return false;
        }
    }
    // Synced before the swap, so the new directory is whole on the disk too.
    if (done != e.size || std::fflush(out.get()) != 0 || !eng::syncFile(fileno(out.get()))) {
        error = "damaged entry " + e.name;
        return false;
    }
    return true;
}

fs::path besideDir(const fs::path& dir, const char* suffix)
{
    fs::path p = dir.lexically_normal();
    if (!p.has_filename())
        p = p.parent_path();
    return p.string() + suffix;
}

// Removes a staging directory beside the target, and only a real one: a link
// or a file of that name was not made here and is left alone.
// A real folder, never a link to one.
bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

void removeStaging(const fs::path& staging)
{
    std::error_code ec;
    if (isFolder(staging))
        fs::remove_all(staging, ec);
}

bool isPresent(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Puts `fresh` in place of `dir` in one step: an exchange where the file
// system offers one, else two renames that finishInterruptedInstall can
// complete or undo. Afterwards `fresh` holds the old content (or nothing).
bool swapIn(const fs::path& fresh, const fs::path& dir, const fs::path& old, std::string& error)
{
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0)
        return true;
#endif
    if (isPresent(dir) && std::rename(dir.c_str(), old.c_str()) != 0) {
        error = "cannot move " + dir.string() + " aside";
        return false;
    }
    if (std::rename(fresh.c_str(), dir.c_str()) != 0) {
        error = "cannot move the new content into " + dir.string();
        std::rename(old.c_str(), dir.c_str());
        return false;
    }
    return true;
}

bool isCancelled(const std::function<bool()>& cancelled, UnpackResult& r)
{
    if (!cancelled || !cancelled())
        return false;
    r.error = "cancelled";
    return true;
}

} // namespace

bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

UnpackResult installArchive(const std::string& zipPath, const std::string& dir, const std::string& archiveName,
                            const UnpackLimits& limits, const std::function<bool()>& cancelled)
{
    UnpackResult r;
    const Zip* api = zipLibrary();
    if (!api) {
        r.error = "libzip unavailable";
        return r;
    }
    int code = 0;
    Archive za(api->open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), api->discard);
    if (!za) {
        r.error = "not a usable zip archive";
        return r;
    }
    std::vector<Entry> kept;
    if (!collectEntries(*api, za.get(), limits, kept, r))
        return r;

    const fs::path target = besideDir(dir, ""), fresh = besideDir(dir, ".new"), old = besideDir(dir, ".old");
    std::error_code ec;
    finishInterruptedInstall(dir);
    if (!fs::create_directories(fresh, ec)) {
        r.error = "cannot create " + fresh.string();
        return r;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < kept.size(); ++i)
        ok = !isCancelled(cancelled, r) && extractEntry(*api, za.get(), kept[i], fresh / kept[i].name, r.error);
    za.reset();
    if (ok && std::rename(zipPath.c_str(), (fresh / archiveName).c_str()) != 0) {
        r.error = "cannot move the archive into " + fresh.string();
        ok = false;
    }
    ok = ok && !isCancelled(cancelled, r) && swapIn(fresh, target, old, r.error);
    removeStaging(fresh);          // the unused new content, or the old one after an exchange
    finishInterruptedInstall(dir); // puts the old one back if a swap failed halfway
    r.ok = ok;
    r.files = ok ? kept.size() : 0;
    return r;
}

void finishInterruptedInstall(const std::string& dir)
{
    // The system would cut the path there and tidy another folder.
    ENG_CHECK(dir.find('\0') == std::string::npos, "the content folder's path holds a NUL byte");
    const fs::path target = besideDir(dir, ""), fresh = besideDir(dir, ".new"), old = besideDir(dir, ".old");
    // Only a swap by two renames leaves the directory missing, and only once
    // the new one was complete: finish it.
    // Staging names that are not its own folders (a link) are never moved in.
    if (!isPresent(target) && isFolder(old)) {
        if (!isFolder(fresh) || std::rename(fresh.c_str(), target.c_str()) != 0)
            std::rename(old.c_str(), target.c_str());
    }
    removeStaging(fresh);
    removeStaging(old);
}
