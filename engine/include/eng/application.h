// The game's application object: the host starts it and tells it when the
// app goes to the background and comes back.
#pragma once

namespace eng {

/// Exactly one exists at a time; the game derives from it.
class Application {
public:
    /// The live application, or null.
    static Application* instance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The launch finished; false when the game cannot start.
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

    /// Runs the launch routine: 0 when it succeeded, 1 otherwise.
    int run();
    /// One frame, called by the host after it dispatched the frame's input;
    /// true when its picture was drawn and presented (it had changed).
    bool step(float dt);
};

} // namespace eng
