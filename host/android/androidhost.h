// What the app's renderer view asks of the game, free of JNI: the paths, the
// surface (the headless renderer stands in for the device's), frames, touches
// and keys, and the app's pause and resume.
#pragma once

#include "eng/events.h"
#include "eng/output.h"

#include <memory>

/// Android's key codes for the two keys the game listens to.
namespace AndroidKey {
constexpr int Back = 4;
constexpr int Menu = 82;
} // namespace AndroidKey

class AndroidHost {
public:
    static AndroidHost& instance();

    /// Where the game writes its options and where it reads its resources.
    void setPaths(const char* writableDir, const char* resourceDir);
    /// The surface was created, or created again (possibly at another size):
    /// the first time starts the game, later ones restore its graphics. A
    /// surface without pixels is ignored.
    void surfaceCreated(int width, int height);
    /// One frame of the frame interval the game asked for: the view calls
    /// this at that rate, so every call is one step of game time. True when
    /// the frame was drawn; false when its picture was the last one drawn
    /// (the surface still shows it) or there is no game yet.
    bool render();
    /// A finger in surface pixels (y down), as the view reports it.
    void touch(eng::TouchPhase phase, int id, float x, float y);
    /// True when the key is one the game takes (back or menu); others are
    /// left to the system.
    bool keyDown(int androidCode);
    void pause();
    void resume();

private:
    AndroidHost() = default;

    std::unique_ptr<eng::Output> surface_;
};
