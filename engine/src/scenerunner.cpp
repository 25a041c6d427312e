// The scene runner: the scene stack and the frame.
#include "eng/scenerunner.h"

#include "eng/renderer.h"
#include "eng/texturecache.h"

#include <algorithm>
#include <cassert>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

namespace {

// Actions step before every other per-frame update.
constexpr int kActionPriority = -2147483647 - 1;

} // namespace

SceneRunner& SceneRunner::instance()
{
    // Never destroyed: nodes released during exit still unregister from it.
    static SceneRunner* runner = new SceneRunner;
    return *runner;
}

SceneRunner::SceneRunner()
{
    scheduler_.scheduleUpdate(&actionManager_, kActionPriority, false);
}

void SceneRunner::runWithScene(Scene* scene)
{
    assert(scene && "runWithScene: null scene");
    assert(stack_.empty() && "runWithScene: a scene is already running; replace it");
    stack_.pushBack(scene);
}

void SceneRunner::replaceScene(Scene* scene)
{
    assert(scene && "replaceScene: null scene");
    KeepAlive keep(scene);
    if (!stack_.empty())
        stack_.erase(stack_.size() - 1);
    stack_.pushBack(scene);
}

void SceneRunner::pushScene(Scene* scene)
{
    assert(scene && "pushScene: null scene");
    stack_.pushBack(scene);
}

void SceneRunner::popScene()
{
    if (!stack_.empty())
        stack_.erase(stack_.size() - 1);
}

void SceneRunner::setView(View* view)
{
    assignRetained(view_, view);
}

void SceneRunner::setOverlay(Node* overlay)
{
    assignRetained(overlay_, overlay);
}

Size SceneRunner::getWinSize() const
{
    if (!view_)
        return {};
    const Size design = view_->getDesignResolutionSize();
    return design.width > 0 ? design : view_->getFrameSize();
}

bool SceneRunner::mainLoop(float dt)
{
    bool drawn = false;
    if (animating_) {
        switchScene();
        if (!paused_)
            scheduler_.update(dt);
        const bool sceneEnded = !retiring_.empty();
        releaseRetired();
        draw();
        if (sceneEnded)
            returnFreeMemory();
        drawn = renderer_ && renderer_->drewLastFrame();
    }
    AutoreleasePool::instance().drain();
    return drawn;
}

// Puts the top of the stack on stage. A scene that left the stack is cleaned
// up and kept until the frame's updates are over; one pushed down only exits.
void SceneRunner::switchScene()
{
    Scene* next = stack_.empty() ? nullptr : stack_.back();
    if (next == running_)
        return;
    Scene* old = running_;
    running_ = next;
    if (next)
        next->retain();
    if (old) {
        old->onExit();
        if (!stack_.contains(old)) {
            old->cleanup();
            retiring_.pushBack(old);
        }
        old->release();
    }
    if (next)
        next->onEnter();
}

// An ended scene goes with the pictures only it showed.
void SceneRunner::releaseRetired()
{
    if (retiring_.empty())
        return;
    retiring_.clear();
    TextureCache::instance().removeUnusedTextures();
}

// After the first frame of a new scene, whose pictures have left their decoded
// pixels for the renderer's copies: what the old scene and the decoding freed
// goes back to the system, so a game left for the menu costs what the menu did.
void SceneRunner::returnFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void SceneRunner::draw()
{
    if (!renderer_)
        return;
    renderer_->beginFrame();
    const AffineTransform root = view_ ? view_->designToScreenTransform() : AffineTransform{};
    if (running_)
        running_->visit(*renderer_, root);
    if (overlay_)
        overlay_->visit(*renderer_, root);
    renderer_->endFrame();
}

int SceneRunner::addRestoreHook(std::function<void()> hook)
{
    restoreHooks_.push_back(RestoreHook{nextHookId_, std::move(hook)});
    return nextHookId_++;
}

void SceneRunner::removeRestoreHook(int id)
{
    restoreHooks_.erase(
        std::remove_if(restoreHooks_.begin(), restoreHooks_.end(), [id](const RestoreHook& h) { return h.id == id; }),
        restoreHooks_.end());
}

void SceneRunner::restoreAfterContextLoss()
{
    TextureCache::instance().reloadAllTextures();
    const auto hooks = restoreHooks_; // a hook may add or remove hooks
    for (const RestoreHook& h : hooks)
        h.hook();
    dispatcher_.dispatchCustom(kEventRendererRecreated);
}

void SceneRunner::reset()
{
    stack_.clear();
    switchScene();
    retiring_.clear();
    actionManager_.clear();
    scheduler_.clear();
    scheduler_.scheduleUpdate(&actionManager_, kActionPriority, false);
    dispatcher_.removeAllListeners();
    restoreHooks_.clear();
    setView(nullptr);
    setOverlay(nullptr);
    renderer_ = nullptr;
    frameInterval_ = 1.0 / 60;
    paused_ = false;
    animating_ = true;
    displayStats_ = false;
    AutoreleasePool::instance().drain();
}

} // namespace eng
