// Starts asynchronous image and sprite-sheet loads and counts how many of the
// counted ones have finished, for loading screens.
#pragma once

#include <functional>
#include <string>

namespace eng {
class Texture;
}

class CAsyncLoadMgr {
public:
    using ImageHandler = std::function<void(eng::Texture*)>;
    using PlistHandler = std::function<void(const std::string& plist, const std::string& image)>;

    static CAsyncLoadMgr* Instance();

    /// Counted: loads the image into the texture cache.
    void AddImage(const std::string& image);
    /// Not counted: loads the image, then calls the handler with its texture.
    void AddImage(const std::string& image, ImageHandler handler);
    /// Counted: loads the image, then adds the sheet's frames cut from it.
    void AddPlist(const std::string& plist, const std::string& image);
    /// Not counted: as above, then calls the handler with the two names.
    void AddPlist(const std::string& plist, const std::string& image, PlistHandler handler);

    int GetTotalCount() const { return TotalCount_; }
    int GetCompleteCount() const { return CompleteCount_; }
    /// True when every counted load has finished (also before any started).
    bool IsCompleted() const { return CompleteCount_ == TotalCount_; }

    CAsyncLoadMgr(const CAsyncLoadMgr&) = delete;
    CAsyncLoadMgr& operator=(const CAsyncLoadMgr&) = delete;

private:
    CAsyncLoadMgr() = default;

    int TotalCount_ = 0;
    int CompleteCount_ = 0;
};
