// Unpacks a downloaded zip archive into a directory without letting its
// contents reach outside it: unsafe entries are skipped, sizes are capped while
// reading, and the directory is replaced whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct UnpackLimits {
    int64_t maxTotalBytes = 64 * 1024 * 1024; // sum of the kept entries' sizes
    int64_t maxEntries = 1000;                // entries in the archive
};

struct UnpackResult {
    bool ok = false;
    std::string error;                // why it failed
    std::vector<std::string> skipped; // unsafe entries left out, by name
    size_t files = 0;                 // files written
};

/// Replaces the directory `dir` with one that holds the archive's safe entries
/// and the archive itself (moved there as `archiveName`). Entries with absolute
/// names, ".." components, links or other special files are skipped; repeated
/// names, or an entry that holds more than its header declares, fail the whole
/// unpack. The new directory is built beside `dir` ("DIR.new") and swapped in
/// by rename, so `dir` is exactly the old or exactly the new one at any moment;
/// on failure it is unchanged and nothing is left beside it. `cancelled` is
/// asked before each entry and before the swap: true stops with a failure.
/// One install at a time per `dir`: the caller keeps them apart.
UnpackResult installArchive(const std::string& zipPath, const std::string& dir, const std::string& archiveName,
                            const UnpackLimits& limits, const std::function<bool()>& cancelled = {});

/// After a crash: completes or undoes a swap that installArchive left halfway
/// and removes what it left beside `dir` (real folders of its own names only,
/// never a link). Run before anything reads `dir`.
void finishInterruptedInstall(const std::string& dir);

/// True when an archive entry name stays inside the directory it is unpacked to.
bool isSafeEntryName(const std::string& name);
