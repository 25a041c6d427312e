// What the app's renderer view asks of the game, free of JNI: the paths, the
// surface (the headless renderer stands in for the device's), frames, touches
// and keys, and the app's pause and resume. The game starts through the
// shared launch at the first surface; the app around it hands the
// environment over itself and takes every outgoing message.
#pragma once

#include "launch.h"

#include "eng/events.h"

#include <memory>

/// Android's key codes for the two keys the game listens to.
namespace AndroidKey {
constexpr int Back = 4;
constexpr int Menu = 82;
} // namespace AndroidKey

class AndroidHost {
public:
    /// Every outgoing message of the game goes to `app`.
    explicit AndroidHost(GameHost::AppOutgoing app) : app_(std::move(app)) {}

    /// Where the game writes its options and where it reads its resources.
    void setPaths(const char* writableDir, const char* resourceDir);
    /// The surface was created, or created again (possibly at another size):
    /// the first time starts the game, later ones restore its graphics. A
    /// surface without pixels, or one before the paths, is ignored.
    void surfaceCreated(int width, int height);
    /// One frame of the frame interval the game asked for: the view calls
    /// this at that rate, so every call is one step of game time. A frame
    /// whose picture is the last one drawn draws nothing (the surface still shows it).
    void render();
    /// A finger in surface pixels (y down), as the view reports it.
    void touch(eng::TouchPhase phase, int id, float x, float y);
    /// True when the key is one the game takes (back or menu); others are
    /// left to the system.
    bool keyDown(int androidCode);
    void pause();
    void resume();

private:
    GameHost::AppOutgoing app_;
    Settings settings_;              // the paths handed over, and the surface's size
    std::unique_ptr<Launch> launch_; // from the first surface on
};
