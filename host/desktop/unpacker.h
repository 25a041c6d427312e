// Unpacks a downloaded zip archive into a directory without letting its
// contents reach outside it: unsafe entries are skipped, sizes are capped, and
// nothing in the directory changes unless every kept entry could be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UnpackLimits {
    int64_t maxTotalBytes = 64 * 1024 * 1024;   // sum of the kept entries' sizes
    int64_t maxEntries = 1000;                  // entries in the archive
};

struct UnpackResult {
    bool ok = false;
    std::string error;                  // why it failed
    std::vector<std::string> skipped;   // unsafe entries left out, by name
    size_t files = 0;                   // files written
};

/// Unpacks `zipPath` into `destDir`. Entries with absolute names, ".."
/// components, links or other special files are skipped. Kept files are first
/// read into a staging directory inside `destDir`, then renamed into place.
UnpackResult unpackArchive(const std::string& zipPath, const std::string& destDir, const UnpackLimits& limits);

/// True when an archive entry name stays inside the directory it is unpacked to.
bool isSafeEntryName(const std::string& name);
