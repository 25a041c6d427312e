// The renderer view's side of the game on Android.
#include "androidhost.h"

#include "nativebridge.h"

#include "eng/application.h"
#include "eng/atomicfile.h"
#include "eng/fileutils.h"
#include "eng/scenerunner.h"

AndroidHost& AndroidHost::instance()
{
    static AndroidHost host;
    return host;
}

void AndroidHost::setPaths(const char* writableDir, const char* resourceDir)
{
    auto& files = eng::FileUtils::instance();
    files.setWritablePath(writableDir);
    files.addSearchPath(resourceDir);
    // What a writer killed with the app left there.
    eng::AtomicFile::removeTemporaryFiles(writableDir);
}

void AndroidHost::surfaceCreated(int width, int height)
{
    if (width <= 0 || height <= 0)
        return; // nothing to draw on, and the design area cannot be stretched over it
    auto& runner = eng::SceneRunner::instance();
    eng::Size size = surface_ ? surface_->pixelSize() : eng::Size{};
    if (surface_ && int(size.width) == width && int(size.height) == height) {
        surface_->recreate();
    } else {
        std::unique_ptr<eng::Output> next = eng::Output::createOffscreen(width, height);
        if (!next)
            return; // the target could not be made (it logged why); the next surface may do
        runner.setRenderer(&next->renderer());
        surface_ = std::move(next);
        // Touches arrive in the new surface's pixels.
        if (eng::View* view = runner.getView())
            view->setFrameSize(float(width), float(height));
    }
    nativeInit(width, height);
}

bool AndroidHost::render()
{
    auto* app = eng::Application::instance();
    return app && app->step(float(eng::SceneRunner::instance().getFrameInterval()));
}

void AndroidHost::touch(eng::TouchPhase phase, int id, float x, float y)
{
    auto& runner = eng::SceneRunner::instance();
    if (!runner.getView())
        return; // before the first surface there is nothing to touch
    const eng::Vec2 at = runner.getView()->screenToDesign({x, y});
    nativeTouch(phase, id, at.x, at.y);
}

bool AndroidHost::keyDown(int androidCode)
{
    int code = androidCode == AndroidKey::Back   ? eng::KeyCode::Back
               : androidCode == AndroidKey::Menu ? eng::KeyCode::Menu
                                                 : -1;
    if (code < 0)
        return false;
    // The view reports a key once it is down; the game acts on its press and release.
    nativeKeyPress(code);
    return true;
}

void AndroidHost::pause()
{
    nativeOnPause();
}

void AndroidHost::resume()
{
    nativeOnResume();
}
