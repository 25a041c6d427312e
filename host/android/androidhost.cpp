// The renderer view's side of the game on Android.
#include "androidhost.h"

void AndroidHost::setPaths(const char* writableDir, const char* resourceDir)
{
    settings_.writableDir = writableDir;
    settings_.resourcesDir = resourceDir;
}

void AndroidHost::surfaceCreated(int width, int height)
{
    // Nothing to draw on, and the design area cannot be stretched over it.
    if (width <= 0 || height <= 0 || settings_.resourcesDir.empty())
        return;
    if (launch_) {
        launch_->surfaceRecreated(width, height); // a target not made: the next surface may do
        return;
    }
    settings_.screenWidth = width;
    settings_.screenHeight = height;
    HostParts parts;
    parts.openSurface = [](Settings& s) { return eng::Output::createOffscreen(s.screenWidth, s.screenHeight); };
    parts.sound = false;
    parts.app = app_;
    auto launch = std::make_unique<Launch>(settings_, parts);
    // A target that could not be made logged why; the next surface may do.
    if (launch->failure() == Launch::Failure::None)
        launch_ = std::move(launch);
}

void AndroidHost::render()
{
    if (launch_)
        launch_->host().frame(float(launch_->host().frameInterval()));
}

void AndroidHost::touch(eng::TouchPhase phase, int id, float x, float y)
{
    if (launch_)
        launch_->host().touchPixels(phase, id, {x, y});
}

bool AndroidHost::keyDown(int androidCode)
{
    int code = androidCode == AndroidKey::Back   ? eng::KeyCode::Back
               : androidCode == AndroidKey::Menu ? eng::KeyCode::Menu
                                                 : -1;
    if (code < 0)
        return false;
    // The view reports a key once it is down; the game acts on its press and release.
    if (launch_) {
        launch_->host().key(code, true);
        launch_->host().key(code, false);
    }
    return true;
}

void AndroidHost::pause()
{
    if (launch_)
        launch_->host().enterBackground();
}

void AndroidHost::resume()
{
    if (launch_)
        launch_->host().enterForeground();
}
