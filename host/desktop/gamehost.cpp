// Start-up, frames, lifecycle and the outgoing channel of the desktop host.
#include "gamehost.h"

#include "nativebridge.h"

#include "eng/application.h"
#include "eng/fileutils.h"
#include "eng/messagebox.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"

#include <filesystem>

// Stands between the game and the desktop. start prepares the folders and then creates the game's
// surface; each frame delivers download reports before it steps the game. Message boxes raised by
// the game come back through the handler set here, which holds `this` until the destructor clears
// it. While recording, messages and reports are also kept until they are taken.
GameHost::GameHost(const Settings& settings, HostMode mode)
    : settings_(settings), services_(settings_, mode.windowed),
      outgoing_(services_, settings_.privateDir(), settings_.storeUrl), mode_(mode) {
    eng::setMessageBoxHandler([this](const std::string& title, const std::string& text) { onOutgoing(title, text); });
}

GameHost::~GameHost() { eng::setMessageBoxHandler(nullptr); }

void GameHost::start(int width, int height) {
    auto& files = eng::FileUtils::instance();
    files.addSearchPath(settings_.resourcesDir);
    nativeSetEnviroment(settings_.storageDir.c_str(), settings_.packageName.c_str(), settings_.userId.c_str());
    // An empty writable directory means the private one serves for both.
    std::string writable = settings_.writableDir.empty() ? settings_.privateDir() : settings_.writableDir;
    // As on the phone, the app's files directory exists before the game saves its options there.
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    files.setWritablePath(writable);
    DesktopServices::tidyAfterCrash(settings_.privateDir(), writable);
    nativeInit(width, height);
}

void GameHost::frame(float dt) {
    deliverDownloads();
    // Headless frames replay exactly: what earlier frames asked to load is delivered now.
    if (mode_.exact) eng::TextureCache::instance().waitForAsyncLoads();
    // While no application object exists, the scene runner is driven directly.
    if (auto* app = eng::Application::instance()) app->step(dt);
    else eng::SceneRunner::instance().mainLoop(dt);
}

void GameHost::enterBackground() {
    // Repeated calls are ignored, so the application is told once per change; the flag changes
    // even when there is no application to tell.
    if (background_) return;
    background_ = true;
    if (auto* app = eng::Application::instance()) app->onEnterBackground();
}

void GameHost::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (auto* app = eng::Application::instance()) app->onEnterForeground();
}

// Only the surface is set up again; the search path, environment and writable directory from start
// stay.
void GameHost::surfaceRecreated(int width, int height) { nativeInit(width, height); }

void GameHost::onOutgoing(const std::string& title, const std::string& text) {
    if (mode_.recording) messages_.push_back({title, text});
    outgoing_.handle(title, text);
}

void GameHost::deliverDownloads() {
    // takeReports empties the queue, so each report reaches the game once, in queue order.
    for (const DownloadReport& r : services_.downloader().takeReports()) {
        if (mode_.recording) delivered_.push_back(r);
        if (r.kind == DownloadReport::Progress) nativeOnDownloadProgress(r.url.c_str(), r.value);
        else nativeOnDownloadComplete(r.url.c_str(), r.value);
    }
}

// The exchange leaves an empty list behind, so a message is handed out once.
std::vector<GameHost::Message> GameHost::takeMessages() { return std::exchange(messages_, {}); }

std::vector<DownloadReport> GameHost::takeDelivered() { return std::exchange(delivered_, {}); }
