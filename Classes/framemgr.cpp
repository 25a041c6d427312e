// Frame look-ups through the engine's sprite-frame cache.
#include "framemgr.h"

#include "eng/check.h"
#include "eng/spriteframecache.h"

#include <algorithm>
#include <iterator>

// Turns picture names into sprite frames from the engine's cache and remembers the sets it builds.
// A set is built on the first request for its name and later requests return it as it is, even
// when empty, so a sheet must be loaded before its names are asked for. RemoveSheet drops the
// remembered sets that nothing else uses.
CFrameMgr* CFrameMgr::Instance()
{
    static CFrameMgr instance;
    return &instance;
}

// Making the engine's cache first makes it outlive the manager at exit, so
// the destructor can still ask it to clean up.
CFrameMgr::CFrameMgr()
{
    eng::SpriteFrameCache::instance();
}

CFrameMgr::~CFrameMgr()
{
    ClearUnused();
}

eng::SpriteFrame* CFrameMgr::GetFrame(const std::string& name)
{
    return eng::SpriteFrameCache::instance().getSpriteFrameByName(name + ".png");
}

CFrameMgr::FRAMES* CFrameMgr::GetFrames(const std::string& name)
{
    auto found = Frames_.find(name);
    if (found != Frames_.end())
        return &found->second;
    Frames_.emplace(name, FRAMES());
    const auto it = Frames_.find(name);
    ENG_CHECK(it != Frames_.end(), "it != Frames_.end()");
    FRAMES& frames = it->second;
    // Numbering starts at 1 and stops at the first gap: with "wave-1", "wave-2" and "wave-4" the
    // set has two frames.
    for (int n = 1;; ++n) {
        eng::SpriteFrame* frame = GetFrame(name + "-" + std::to_string(n));
        if (!frame)
            break;
        frames.pushBack(frame);
    }
    // The unnumbered picture serves as a one-frame set only when no numbered one exists.
    if (frames.empty())
        if (eng::SpriteFrame* plain = GetFrame(name))
            frames.pushBack(plain);
    return &frames;
}

CFrameMgr::CharFrames* CFrameMgr::GetCharFrames(const std::string& name)
{
    auto found = CharFrames_.find(name);
    if (found != CharFrames_.end())
        return &found->second;
    CharFrames_.emplace(name, CharFrames());
    const auto it = CharFrames_.find(name);
    ENG_CHECK(it != CharFrames_.end(), "it != CharFrames_.end()");
    CharFrames& set = it->second;
    LoadFrame(set.Left_, name, "l");
    LoadFrame(set.Right_, name, "r");
    LoadFrame(set.Up_, name, "u");
    LoadFrame(set.Down_, name, "d");
    // The order matters: Right_ is filled before Up_ and Down_ copy it, so a character with only
    // "l" frames shows them in all four directions.
    if (set.Right_.empty())
        set.Right_ = set.Left_;
    if (set.Up_.empty())
        set.Up_ = set.Right_;
    if (set.Down_.empty())
        set.Down_ = set.Right_;
    return &set;
}

int CFrameMgr::LoadFrame(FRAMES& frames, const std::string& name, const std::string& direction)
{
    for (int n = 1;; ++n) {
        // Asks for names such as "NAME_l_1", to which GetFrame adds ".png".
        eng::SpriteFrame* frame = GetFrame(name + "_" + direction + "_" + std::to_string(n));
        if (!frame)
            break;
        frames.pushBack(frame);
    }
    return static_cast<int>(frames.size());
}

void CFrameMgr::ClearUnused()
{
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
}

void CFrameMgr::RemoveSheet(const std::string& plist)
{
    // The engine's cache lets go first; while it still held the frames, their counts would stay
    // above 1 and no set would be dropped.
    eng::SpriteFrameCache::instance().removeSpriteFramesFromFile(plist);
    const auto heldHereAlone = [](const FRAMES& set) {
        // One frame in use elsewhere keeps the whole set. The empty test is needed because all_of
        // is true for an empty range.
        return !set.empty() &&
               std::all_of(set.begin(), set.end(), [](const eng::SpriteFrame* f) { return f->referenceCount() == 1; });
    };
    for (auto it = Frames_.begin(); it != Frames_.end();)
        it = heldHereAlone(it->second) ? Frames_.erase(it) : std::next(it);
}
