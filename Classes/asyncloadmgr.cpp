// Asynchronous loads through the engine's texture cache; every completion
// arrives on the main thread, so the counters need no lock.
#include "asyncloadmgr.h"

#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

// Queues texture loads and keeps two running totals, so that a poller can compare started with
// finished; the counted overloads raise the total at once and pass the uncounted ones a handler
// that raises the completed count later.
CAsyncLoadMgr* CAsyncLoadMgr::Instance()
{
    static CAsyncLoadMgr instance;
    return &instance;
}

void CAsyncLoadMgr::AddImage(const std::string& image)
{
    ++TotalCount_;
    AddImage(image, [this](eng::Texture*) { ++CompleteCount_; });
}

void CAsyncLoadMgr::AddImage(const std::string& image, ImageHandler handler)
{
    eng::TextureCache::instance().addImageAsync(image, std::move(handler));
}

void CAsyncLoadMgr::AddPlist(const std::string& plist, const std::string& image)
{
    ++TotalCount_;
    AddPlist(plist, image, [this](const std::string&, const std::string&) { ++CompleteCount_; });
}

void CAsyncLoadMgr::AddPlist(const std::string& plist, const std::string& image, PlistHandler handler)
{
    eng::TextureCache::instance().addImageAsync(image, [plist, image, handler](eng::Texture* texture) {
        // A null texture adds no frames, but the handler still runs, so a counted load finishes
        // even then.
        if (texture)
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(plist, texture);
        handler(plist, image);
    });
}
