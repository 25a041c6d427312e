// The start-up sequence every host shares.
#include "launch.h"

#include "runoutbox.h"
#include "virtualclock.h"

#include "eng/audio.h"
#include "eng/fileutils.h"
#include "eng/ref.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"
#include "eng/view.h"

#include <ctime>

Launch::Launch(Settings settings, const HostParts& parts) : parts_(parts), settings_(std::move(settings))
{
    failure_ = start();
}

Launch::~Launch()
{
    host_.reset();
    // A game that ends before its first frame leaves its first nodes to the pool.
    eng::AutoreleasePool::instance().drain();
    eng::SceneRunner::instance().setRenderer(nullptr);
}

Launch::Failure Launch::start()
{
    recordForWorldBoards(settings_);
    // The wall clock then moves with the frames (a recording needs it to replay).
    exact_ = !parts_.onScreen || settings_.drive || !settings_.replayFile.empty() || !settings_.recordFile.empty();
    int64_t epoch = settings_.epoch ? *settings_.epoch : int64_t(std::time(nullptr));
    if (exact_)
        VirtualClock::install(epoch);
    output_ = parts_.openSurface(settings_);
    if (!output_)
        return Failure::NoSurface;
    prepareEngine();
    return startGame(epoch);
}

// The engine draws on the surface, plays sound and finds the files as the host has them.
void Launch::prepareEngine()
{
    // Nobody sees a frame off screen unless it is shot, so only shots rasterise.
    bool rasterising = parts_.onScreen || settings_.drawEveryFrame;
    output_->renderer().setRasterising(rasterising);
    output_->renderer().setDrawingEveryFrame(settings_.drawEveryFrame);
    // Pictures are then decoded by the first shot that shows them.
    eng::TextureCache::instance().setDecodingDeferred(!rasterising);
    eng::SceneRunner::instance().setRenderer(&output_->renderer());
    // The mixer is loaded when the game first asks for it.
    if (parts_.sound)
        eng::Audio::instance().openDeviceOnFirstUse();
    if (parts_.filesArriving) {
        auto& files = eng::FileUtils::instance();
        files.setArrivalCheck([&files, arriving = parts_.filesArriving](const std::string& path) {
            return arriving() && !files.isFileExist(path);
        });
    }
}

// The game host, its world boards and its recorder, then the game on the surface.
Launch::Failure Launch::startGame(int64_t epoch)
{
    if (parts_.beforeStart)
        parts_.beforeStart();
    bool replaying = !settings_.replayFile.empty();
    host_ = std::make_unique<GameHost>(settings_, HostMode{parts_.onScreen, exact_, settings_.drive, replaying},
                                       parts_.makeServices);
    if (parts_.app)
        host_->serveApp(parts_.app);
    if (!settings_.leaderboardUrl.empty())
        worldBoards_ = std::make_unique<WorldBoards>(settings_, *host_);
    eng::Size pixels = output_->pixelSize();
    if (!settings_.recordFile.empty()) {
        auto recorder = std::make_unique<Recorder>();
        if (!recorder->open(settings_.recordFile, settings_, int(pixels.width), int(pixels.height), epoch))
            return Failure::CannotRecord;
        host_->record(std::move(recorder));
    }
    host_->start(int(pixels.width), int(pixels.height));
    return Failure::None;
}

bool Launch::surfaceRecreated(int width, int height)
{
    eng::Size size = output_->pixelSize();
    if (int(size.width) == width && int(size.height) == height) {
        output_->recreate();
    } else {
        settings_.screenWidth = width;
        settings_.screenHeight = height;
        std::unique_ptr<eng::Output> next = parts_.openSurface(settings_);
        if (!next)
            return false;
        auto& runner = eng::SceneRunner::instance();
        runner.setRenderer(&next->renderer());
        output_ = std::move(next);
        // Touches arrive in the new surface's pixels.
        if (eng::View* view = runner.getView())
            view->setFrameSize(float(width), float(height));
    }
    host_->surfaceRecreated(width, height);
    return true;
}
