// The lock is an flock on a file of the folder: the system drops it when the
// holder ends, however it ends, so a crash never leaves the folder locked.
#include "storagelock.h"

#include "eng/fileutils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

StorageLock::~StorageLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool StorageLock::take(const std::string& privateDir, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(privateDir, ec);
    std::string why, folder = privateDir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    fd_ = eng::FileUtils::openRegularFile(folder + ".lock", O_RDWR | O_CREAT, eng::FileUtils::Links::Refuse, &why);
    if (fd_ < 0) {
        error = "cannot lock the storage folder " + privateDir + ": " + folder + ".lock: " + why;
        return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    error = errno == EWOULDBLOCK ? "another game is playing from the storage folder " + privateDir
                                 : "cannot lock the storage folder " + privateDir + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
}
