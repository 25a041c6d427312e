// Sprite frames by name, and which sheet added which frames.
#include "eng/spriteframecache.h"

#include "eng/fileutils.h"
#include "eng/spriteframe.h"
#include "eng/spritesheet.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <cassert>
#include <cstdio>

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance()
{
    static SpriteFrameCache cache;
    return cache;
}

// Gives back the cache's references; a frame that a sprite still retains lives on.
SpriteFrameCache::~SpriteFrameCache()
{
    removeAllSpriteFrames();
}

// Releases and erases each entry `pred` accepts. The release comes first because the entry holds
// the pointer, and `erase` supplies the next position, so only kept entries advance the iterator.
template <class Pred>
void SpriteFrameCache::removeIf(Pred pred)
{
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (pred(it->second)) {
            it->second.frame->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reading, parsing and the size check all come before the first `put`, so a sheet that fails
// leaves the cache as it was.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, Texture* texture)
{
    assert(texture && "SpriteFrameCache: a sheet needs a texture");
    std::vector<unsigned char> bytes;
    if (!FileUtils::instance().readBytes(sheetFile, bytes)) {
        std::fprintf(stderr, "SpriteFrameCache: cannot read %s\n", sheetFile.c_str());
        return false;
    }
    SpriteSheet sheet;
    if (!SpriteSheet::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), sheet))
        return false;
    // The texture may be larger than the sheet: 1000 x 600 fits on 1024 x 1024. As parsing keeps
    // frames inside the sheet, this check keeps them inside the texture too.
    if (texture->pixelsWide() < sheet.width || texture->pixelsHigh() < sheet.height) {
        std::fprintf(stderr, "SpriteFrameCache: %s is larger than its texture\n", sheetFile.c_str());
        return false;
    }
    // Frames are tagged with the resolved path, the same form `removeSpriteFramesFromFile`
    // compares with.
    const std::string path = FileUtils::instance().fullPathForFilename(sheetFile);
    for (const SheetFrame& f : sheet.frames)
        put(f.name, SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize), path);
    return true;
}

// The texture comes first; if it cannot be had, the sheet is not read.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile)
{
    Texture* texture = TextureCache::instance().addImage(textureFile);
    return texture && addSpriteFramesWithFile(sheetFile, texture);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    put(name, frame, {});
}

// Takes a reference of its own. An existing name is replaced and now belongs to the new sheet. The
// name is written into the frame itself, so a frame put under two names reports the later one.
void SpriteFrameCache::put(const std::string& name, SpriteFrame* frame, const std::string& sheet)
{
    assert(frame && "SpriteFrameCache: null frame");
    // Retained before the old entry is released, so putting the same frame under its name again
    // cannot destroy it.
    frame->retain();
    frame->setName(name);
    // Does not overwrite an existing entry; `fresh` is false then, and the old frame must be
    // released before its pointer is lost.
    const auto [it, fresh] = frames_.try_emplace(name, Entry{frame, sheet});
    if (!fresh) {
        it->second.frame->release();
        it->second = Entry{frame, sheet};
    }
}

// The pointer is borrowed: a caller that needs the frame after it is removed here must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame;
}

// Goes by the sheet that last set each name, so a name since replaced from another sheet stays.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetFile)
{
    const std::string path = FileUtils::instance().fullPathForFilename(sheetFile);
    removeIf([&](const Entry& e) { return e.sheet == path; });
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    const auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    it->second.frame->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    // A count of 1 is the cache's own reference. Sprites retain the frame they show, so those
    // frames stay.
    removeIf([](const Entry& e) { return e.frame->referenceCount() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames()
{
    removeIf([](const Entry&) { return true; });
}

} // namespace eng
