// One game to a storage folder: a second process would race the first one's
// installs and tidy away its temporary files.
#pragma once

#include <string>

class StorageLock {
public:
    StorageLock() = default;
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    /// Takes the lock of the private folder `privateDir` (made if missing) for
    /// as long as this object lives; false with `error` when another process
    /// holds it or it cannot be made. The lock is the file "PRIVATE.lock"
    /// beside the folder, so it is never one of the game's own files.
    bool take(const std::string& privateDir, std::string& error);

private:
    int fd_ = -1;
};
