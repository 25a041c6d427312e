// The native entry points: the surface's creation starts the game or restores
// its graphics; the others pass the host's strings on to their managers.
#include "nativebridge.h"

#include "appdelegate.h"
#include "contentkey.h"
#include "cptfile.h"
#include "downloadmgr.h"
#include "enviroment.h"
#include "gdata.h"
#include "listeners.h"
#include "messagemgr.h"

#include "eng/application.h"
#include "eng/eventdispatcher.h"
#include "eng/scenerunner.h"
#include "eng/view.h"

#include <cstdio>

namespace {

/// The app is in the background.
bool background = false;

/// The system log at debug priority; on the desktop that is standard error.
void LogDebug(const char* tag, const char* text)
{
    std::fprintf(stderr, "D/%s: %s\n", tag, text);
}

void StartUp(int width, int height)
{
    LogDebug("main", "native init");
    // Every resource read from here on deciphers ".cpt" names.
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    eng::View* view = eng::View::create("Android app");
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    eng::SceneRunner::instance().setView(view);
    static CAppDelegate app;
    app.run();
}

void RestoreGraphics()
{
    LogDebug("main", "native init recreate");
    // Reloads textures and the renderer's state, then sends the recreated event.
    eng::SceneRunner::instance().restoreAfterContextLoss();
    CGData::Instance()->GraphicsRestored();
}

} // namespace

void nativeInit(int width, int height)
{
    if (eng::SceneRunner::instance().getView())
        RestoreGraphics();
    else
        StartUp(width, height);
}

void nativeSetEnviroment(const char* storageDir, const char* packageName, const char* userId)
{
    if (storageDir && packageName && userId)
        CEnviroment::Instance()->Init(storageDir, packageName, userId, packageName);
}

void nativeTouch(eng::TouchPhase phase, int id, float x, float y)
{
    Listeners::Dispatcher().dispatchTouch(phase, id, {x, y});
}

void nativeTap(float x, float y)
{
    nativeTouch(eng::TouchPhase::Began, 0, x, y);
    nativeTouch(eng::TouchPhase::Ended, 0, x, y);
}

void nativeKey(int code, bool pressed)
{
    Listeners::Dispatcher().dispatchKey(code, pressed);
}

void nativeKeyPress(int code)
{
    nativeKey(code, true);
    nativeKey(code, false);
}

bool nativeOnPause()
{
    eng::Application* app = eng::Application::instance();
    if (!app || background)
        return false;
    background = true;
    app->onEnterBackground();
    return true;
}

bool nativeOnResume()
{
    eng::Application* app = eng::Application::instance();
    if (!app || !background)
        return false;
    background = false;
    app->onEnterForeground();
    return true;
}

void nativeOnMessage(int id, int value, const char* text)
{
    if (text)
        CMessageMgr::Instance()->DispatchMessage(id, value, text);
}

void nativeOnDownloadProgress(const char* url, int progress)
{
    if (url)
        CDownloadMgr::Instance()->OnProgress(url, progress);
}

void nativeOnDownloadComplete(const char* url, HostDownloadStatus status)
{
    if (url)
        CDownloadMgr::Instance()->OnComplete(url, status != HostDownloadStatus::Failed);
}
