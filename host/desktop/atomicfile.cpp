// Temporary files beside their target, committed by rename.
#include "atomicfile.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

// Lets a caller fill a uniquely named file in the target's own directory, then rename it over the
// target or drop it; being neighbours, the two names normally share a filesystem, which rename
// needs.
int createTempBeside(const std::string& path, std::string& tempPath) {
    std::string pattern = path + ".part-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd >= 0) tempPath = buf.data();
    return fd;
}

bool commitTemp(int fd, const std::string& tempPath, const std::string& path) {
    bool ok = fsync(fd) == 0;
    // The descriptor is closed even after a failed fsync, and `&& ok` keeps that earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tempPath.c_str());
    return ok;
}

void discardTemp(int fd, const std::string& tempPath) {
    close(fd);
    std::remove(tempPath.c_str());
}
