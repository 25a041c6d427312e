// Short picture names to sprite frames of the engine's cache (name + ".png"),
// and the numbered frame sets gathered once per name and kept while their
// sheet is loaded.
#pragma once

#include "eng/spriteframe.h"
#include "eng/vector.h"

#include <map>
#include <string>

class CFrameMgr {
public:
    /// Retains its frames, so the cache's clean-up of unused frames spares them.
    using FRAMES = eng::RefVector<eng::SpriteFrame>;

    /// The frames of a character facing each way.
    struct CharFrames {
        FRAMES Down_;
        FRAMES Left_;
        FRAMES Right_;
        FRAMES Up_;
    };

    static CFrameMgr* Instance();
    ~CFrameMgr();

    /// The cache's frame name + ".png", or null.
    eng::SpriteFrame* GetFrame(const std::string& name);
    /// name-1, name-2, ... up to the first gap; the plain frame alone when
    /// there is no name-1. Built on the first call; the pointer stays valid.
    FRAMES* GetFrames(const std::string& name);
    /// name_l_n, name_r_n, name_u_n, name_d_n; missing directions borrow
    /// from the others. Built on the first call; the pointer stays valid.
    CharFrames* GetCharFrames(const std::string& name);
    /// Appends name_direction_1.png, _2.png, ... while the cache has them;
    /// returns the set's size.
    int LoadFrame(FRAMES& frames, const std::string& name, const std::string& direction);
    /// Lets the cache drop the frames no longer in use.
    void ClearUnused();
    /// Takes the sheet's frames out of the cache and drops every set that
    /// alone still holds its frames, so the sheet's picture can go. A set
    /// still shown or animated stays, and so does its pointer.
    void RemoveSheet(const std::string& plist);

    CFrameMgr(const CFrameMgr&) = delete;
    CFrameMgr& operator=(const CFrameMgr&) = delete;

private:
    CFrameMgr();

    std::map<std::string, CharFrames> CharFrames_;
    std::map<std::string, FRAMES> Frames_;
};
