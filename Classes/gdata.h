// The run-time state the whole game shares (chosen game and mode, first play,
// background) and the listeners told of its changes and of a graphics restore.
#pragma once

#include <vector>

/// Told when a notifying value of CGData is set. Every listener leaves
/// (`CGData::Leave`) before it is destroyed.
class CGDataCallBack {
public:
    virtual ~CGDataCallBack() = default;
    virtual void OnLevelChanged(int) {}
    virtual void OnFirstPlayChanged(int) {}
    virtual void OnEnterBackGroundChanged(bool) {}
    /// The graphics context was lost and rebuilt: textures need their pixels again.
    virtual void OnGraphicsRestored() {}
};

class CGData {
public:
    static CGData* Instance();

    /// The play modes, as GetMode returns them.
    static constexpr int kModeRace = 1;
    static constexpr int kModeArcade = 2;

    /// kModeRace or kModeArcade.
    int GetMode() const { return Mode_; }
    void SetMode(int mode) { Mode_ = mode; }
    /// The game being played: its number in the games table (GameInfo::Id).
    int GetPlayMode() const { return PlayMode_; }
    void SetPlayMode(int playMode) { PlayMode_ = playMode; }

    bool GetFirstPlay() const { return FirstPlay_; }
    bool GetEnterBackGround() const { return EnterBackGround_; }
    /// The setters below notify every listener, even when the value is unchanged.
    void SetFirstPlay(bool firstPlay);
    void SetEnterBackGround(bool background);
    /// Tells every listener that the graphics context was rebuilt.
    void GraphicsRestored();

    /// Appends a listener unless it is already listening.
    void Join(CGDataCallBack* listener);
    /// Removes a listener; the others keep their order.
    void Leave(CGDataCallBack* listener);

private:
    CGData() = default;

    template <class Notify>
    void NotifyAll(Notify notify) const;

    int Mode_ = 0;
    int PlayMode_ = 0;
    bool FirstPlay_ = false;
    bool EnterBackGround_ = false;
    std::vector<CGDataCallBack*> Listeners_;
};
