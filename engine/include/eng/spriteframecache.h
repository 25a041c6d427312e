// The process-wide table of sprite frames by name, filled from sprite sheets.
#pragma once

#include <string>
#include <unordered_map>

namespace eng {

class SpriteFrame;
class Texture;

/// Main thread only. The cache retains every frame it holds; adding a frame
/// under a name already taken replaces the old frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    SpriteFrameCache() = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
    ~SpriteFrameCache();

    /// Reads the sheet (spritesheet.h) through FileUtils and adds its frames,
    /// cut from `texture`. False, with no frame added, when the sheet is
    /// missing or invalid, or the texture is smaller than the sheet.
    bool addSpriteFramesWithFile(const std::string& sheetFile, Texture* texture);
    /// The same with the texture cache's texture of `textureFile`.
    bool addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile);
    /// Adds or replaces one frame under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    /// Removes the frames the sheet added (those not replaced since).
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();

private:
    struct Entry {
        SpriteFrame* frame; // retained
        std::string sheet;  // full path of the sheet that added it, or empty
    };
    void put(const std::string& name, SpriteFrame* frame, const std::string& sheet);
    template <class Pred>
    void removeIf(Pred pred);

    std::unordered_map<std::string, Entry> frames_;
};

} // namespace eng
