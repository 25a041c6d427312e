// Finding and reading files: search paths, whole-file reads through one hook,
// the writable directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Process-wide file access. Search paths and settings are changed on the main
/// thread; the read functions may be called from any thread.
class FileUtils {
public:
    /// Sees the full path and the raw bytes of every whole-file read and may
    /// replace the bytes (to decipher them). Returning false fails the read.
    using ReadHook = std::function<bool(const std::string& fullPath, std::vector<unsigned char>& bytes)>;

    static FileUtils& instance();

    /// Appends a directory to search for relative names, in order.
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// Absolute names as they are; relative ones the first search path that
    /// holds them, else the name itself.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    /// The whole file through the read hook; false (and `out` empty) on failure.
    bool readBytes(const std::string& name, std::vector<unsigned char>& out) const;
    /// The whole file as a string (empty on failure).
    std::string readString(const std::string& name) const;

    void setReadHook(ReadHook hook);

    const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    /// Whether a missing file is reported on standard error.
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    ReadHook readHook_;
    bool popupNotify_ = true;
};

} // namespace eng
