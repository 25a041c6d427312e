// Puts scenes on stage and runs the frame: scene switches, updates, drawing
// and the end-of-frame release of auto-released objects.
#pragma once

#include "eng/actionmanager.h"
#include "eng/eventdispatcher.h"
#include "eng/scene.h"
#include "eng/scheduler.h"
#include "eng/vector.h"
#include "eng/view.h"

#include <functional>
#include <vector>

namespace eng {

class Renderer;

/// Scene changes asked for at any time (also from a handler of the running
/// scene) take effect at the start of the next frame: the old scene exits
/// and is cleaned up then, and is released only after that frame's updates,
/// with the cached textures nothing else holds any more (its pictures).
/// The runner holds a reference to every scene on its stack.
class SceneRunner {
public:
    static SceneRunner& instance();

    /// The first scene; the stack must be empty.
    void runWithScene(Scene* scene);
    /// Replaces the top of the stack (runs `scene` when the stack is empty).
    void replaceScene(Scene* scene);
    /// Puts `scene` above the running one, which exits but stays on the stack.
    void pushScene(Scene* scene);
    /// Drops the top scene; the one below enters again. Popping the last
    /// scene leaves the stage empty. Does nothing on an empty stack.
    void popScene();
    /// The scene on stage now, or null (a new scene is on stage from the
    /// start of the frame after it was asked for).
    Scene* getRunningScene() const { return running_; }

    /// While paused, frames skip the updates (no time passes) but still draw.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    /// While stopped, a frame only releases auto-released objects.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Seconds per frame wanted from the host (1/60 by default).
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double getFrameInterval() const { return frameInterval_; }
    /// Whether the host should show frame statistics.
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    void setView(View* view);
    View* getView() const { return view_; }
    /// The design size once set, else the frame size; (0, 0) without a view.
    Size getWinSize() const;

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    /// Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    /// A node drawn above whatever scene is on stage, through the same view
    /// (the host's own boxes); retained; null for none. It is never entered.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_; }

    /// One frame of `dt` seconds; the host has dispatched the frame's input.
    /// Its picture is drawn and presented only when it needs drawing (see
    /// Renderer::needsDrawing); returns whether it was.
    bool mainLoop(float dt);
    /// Draws the running scene into the renderer, as a frame does after its updates.
    void draw();

    /// Runs after the graphics context was rebuilt, in order of registration.
    int addRestoreHook(std::function<void()> hook);
    void removeRestoreHook(int id);
    /// Reloads every cached texture (see TextureCache::reloadAllTextures),
    /// runs the restore hooks, then sends kEventRendererRecreated.
    void restoreAfterContextLoss();
    /// Gives the memory freed so far back to the system; the runner calls it
    /// after a new scene's first frame, the output after saving a frame.
    static void returnFreeMemory();

    /// Back to a fresh runner: scenes exit and are released, every schedule,
    /// action, listener and hook is dropped, settings return to defaults and
    /// the auto-release pool is drained.
    void reset();

private:
    struct RestoreHook {
        int id;
        std::function<void()> hook;
    };

    SceneRunner();
    void switchScene();
    void releaseRetired();

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    RefVector<Scene> stack_;    // what should be on stage: the top
    Scene* running_ = nullptr;  // what is on stage; retained
    RefVector<Scene> retiring_; // released after the frame's updates
    View* view_ = nullptr;      // retained
    Node* overlay_ = nullptr;   // retained
    Renderer* renderer_ = nullptr;
    std::vector<RestoreHook> restoreHooks_;
    int nextHookId_ = 1;
    double frameInterval_ = 1.0 / 60;
    bool paused_ = false;
    bool animating_ = true;
    bool displayStats_ = false;
};

} // namespace eng
