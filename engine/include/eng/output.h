// Where frames go: a resizable window or an offscreen picture of any size,
// both drawn by the same renderer; saving a frame as PNG; window input.
#pragma once

#include "eng/events.h"
#include "eng/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Renderer;

/// What the window reports. Touch points are in design units (through the
/// running view); key codes are KeyCode values. Empty handlers ignore.
struct InputHandlers {
    std::function<void(TouchPhase phase, int id, Vec2 location)> touch;
    std::function<void(int keyCode, bool pressed)> key;
    /// Every other key, by its name ("D", "1", "Left", "Return", ...).
    std::function<void(const std::string& name, bool pressed)> namedKey;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> quit;
    /// The device was lost and rebuilt (its textures upload again by themselves).
    std::function<void()> surfaceRecreated;

    /// Touches and keys go to the scene runner's event dispatcher; a rebuilt
    /// surface restores the runner (restore hooks, renderer-recreated event).
    static InputHandlers forRunner();
};

/// The running view's frame (so its design area, exact fit) is stretched over
/// the whole target, or in a window over its letterbox: the largest centred
/// area of the shape the window was opened with, black bars around it;
/// resizing sets the view's frame to the letterbox's size. The mouse is touch
/// 0, and each finger on a touch screen a touch numbered from 0 in the order
/// they came down, mapped through the letterbox (also where the drawable has
/// more pixels than the window has units). Escape, Backspace and the back key are KeyCode
/// 6; the menu key and F1 are KeyCode 7; F11 switches full screen on and off.
/// Minimising or losing focus enters the background, and restoring or
/// regaining it returns. A lost device is rebuilt as `recreate()`, then
/// `surfaceRecreated` runs.
class Output {
public:
    /// A resizable window; null (and one log line) when it cannot be opened.
    static std::unique_ptr<Output> openWindow(const std::string& title, int width, int height);
    /// A software target of `width` x `height` pixels; needs no video driver.
    static std::unique_ptr<Output> createOffscreen(int width, int height);

    ~Output();

    Renderer& renderer();
    /// The picture's size in pixels: the whole target, or a window's letterbox.
    Size pixelSize() const;
    bool isWindow() const;

    /// The current picture's pixels, rows from the top; empty on failure.
    std::vector<Color4B> readPixels() const;
    /// One pixel of the current picture (x right, y down from its top left).
    Color4B pixelAt(int x, int y) const;
    /// Writes the current frame as a PNG; false (and one log line) on failure.
    bool saveFrame(const std::string& path) const;

    /// Rebuilds the device (as after a lost graphics context): every texture
    /// uploads again from its kept pixels. Restoring the rest is the owner's
    /// call (an app restores through its own start-up path, once).
    void recreate();

    /// Handles the window's pending events (an offscreen target has none).
    void pollEvents(const InputHandlers& handlers);
    /// Whether the window was asked to close (its close button) and
    /// pollEvents has not handled that yet; takes no event (offscreen: false).
    bool closeRequested() const;
    /// Sleeps until the window has an event pending or `seconds` have passed
    /// (an offscreen target, or a window in the background, just sleeps).
    void waitForEvent(double seconds);

    struct Impl;

private:
    explicit Output(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
