// Atomic whole-file writes through a temporary file and rename.
#include "atomicfile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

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
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tempPath.c_str());
    return ok;
}

void discardTemp(int fd, const std::string& tempPath) {
    close(fd);
    std::remove(tempPath.c_str());
}

bool writeFileAtomically(const std::string& path, std::string_view data) {
    std::string temp;
    int fd = createTempBeside(path, temp);
    if (fd < 0) return false;
    for (size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            discardTemp(fd, temp);
            return false;
        }
        done += size_t(n);
    }
    return commitTemp(fd, temp, path);
}
