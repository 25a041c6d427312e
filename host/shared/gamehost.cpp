// Start-up, frames, lifecycle and the outgoing channel of the game host.
#include "gamehost.h"

#include "nativebridge.h"
#include "playkeys.h"
#include "requestreader.h"
#include "virtualclock.h"

#include "eng/application.h"
#include "eng/atomicfile.h"
#include "eng/fileutils.h"
#include "eng/messagebox.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"
#include "eng/view.h"

#include <filesystem>

GameHost::GameHost(const Settings& settings, HostMode mode, const ServicesMaker& makeServices)
    : settings_(settings),
      services_(makeServices ? makeServices(settings_, mode.windowed) : std::make_unique<GameHostServices>(settings_)),
      outgoing_(*services_, settings_.privateDir(), settings_.storeUrl),
      mode_(mode)
{
    eng::setMessageBoxHandler([this](const std::string& title, const std::string& text) { onOutgoing(title, text); });
}

GameHost::~GameHost()
{
    eng::setMessageBoxHandler(nullptr);
}

void GameHost::start(int width, int height)
{
    auto& files = eng::FileUtils::instance();
    files.addSearchPath(settings_.resourcesDir);
    std::string writable = settings_.writableDir.empty() ? settings_.privateDir() : settings_.writableDir;
    // As on the phone, the app's files directory exists before the game saves its options there.
    std::error_code ec;
    std::filesystem::create_directories(writable, ec);
    files.setWritablePath(writable);
    if (app_) {
        // The app keeps its own storage; only what a writer killed with it left here is the host's.
        eng::AtomicFile::removeTemporaryFiles(writable);
    } else {
        nativeSetEnviroment(settings_.storageDir.c_str(), settings_.packageName.c_str(), settings_.userId.c_str());
        GameHostServices::tidyAfterCrash(settings_.privateDir(), writable);
    }
    nativeInit(width, height);
}

void GameHost::frame(float dt)
{
    deliverDownloads();
    // Headless frames replay exactly: what earlier frames asked to load is delivered now.
    if (mode_.exact)
        eng::TextureCache::instance().waitForAsyncLoads();
    if (auto* app = eng::Application::instance())
        app->step(dt);
    else
        eng::SceneRunner::instance().mainLoop(dt);
    // Counted only after the step: reports delivered at the head of the fourth frame are noted
    // under 3, as are inputs that came after the third.
    ++frames_;
    if (mode_.exact)
        VirtualClock::tick();
    if (recorder_)
        recorder_->reached(frames_);
}

double GameHost::frameInterval() const
{
    return eng::SceneRunner::instance().getFrameInterval();
}

void GameHost::draw()
{
    eng::SceneRunner::instance().draw();
}

void GameHost::touch(eng::TouchPhase phase, int id, eng::Vec2 at)
{
    // Noted before the call, so whatever the game causes in response is recorded after its cause.
    note(input::Touch{phase, id, at});
    nativeTouch(phase, id, at.x, at.y);
}

void GameHost::touchPixels(eng::TouchPhase phase, int id, eng::Vec2 pixel)
{
    if (eng::View* view = eng::SceneRunner::instance().getView())
        touch(phase, id, view->screenToDesign(pixel));
}

void GameHost::key(int code, bool pressed)
{
    note(input::Key{code, pressed});
    nativeKey(code, pressed);
}

void GameHost::namedKey(const std::string& name, bool pressed)
{
    note(input::NamedKey{name, pressed});
    pressPlayKey(name, pressed);
}

void GameHost::enterBackground()
{
    // Unlike the other inputs this is noted after the call, because only a pause that
    // nativeOnPause reports with true is recorded.
    if (nativeOnPause())
        note(input::Background{});
}

void GameHost::enterForeground()
{
    if (nativeOnResume())
        note(input::Foreground{});
}

void GameHost::surfaceRecreated(int width, int height)
{
    note(input::Recreate{});
    nativeInit(width, height);
}

void GameHost::setClock(int64_t epoch)
{
    note(input::Clock{epoch});
    VirtualClock::set(epoch);
}

void GameHost::sendOutgoing(const std::string& title, const std::string& text)
{
    note(input::Outgoing{title, text});
    eng::showMessageBox(title, text);
}

void GameHost::hostMessage(int id, int value, const std::string& text)
{
    note(input::Message{id, value, text});
    nativeOnMessage(id, value, text.c_str());
}

void GameHost::deliver(const DownloadReport& r, bool listed)
{
    bool progress = r.kind == DownloadReport::Progress;
    if (listed && !progress && HostDownloadStatus(r.value) != HostDownloadStatus::Failed)
        keepDownloaded(r);
    note(input::Report{r, listed});
    if (listed && mode_.recording)
        delivered_.push_back(r);
    if (progress)
        nativeOnDownloadProgress(r.url.c_str(), r.value);
    else
        nativeOnDownloadComplete(r.url.c_str(), HostDownloadStatus(r.value));
}

eng::InputHandlers GameHost::inputHandlers(eng::Output& output)
{
    // The handlers capture this host and output by reference, so both must outlive them.
    eng::InputHandlers input;
    input.touch = [this](eng::TouchPhase phase, int id, eng::Vec2 at) { touch(phase, id, at); };
    input.key = [this](int code, bool pressed) { key(code, pressed); };
    input.namedKey = [this](const std::string& name, bool pressed) { namedKey(name, pressed); };
    input.enterBackground = [this] { enterBackground(); };
    input.enterForeground = [this] { enterForeground(); };
    input.surfaceRecreated = [this, &output] {
        eng::Size size = output.pixelSize();
        surfaceRecreated(int(size.width), int(size.height));
    };
    return services_->inFront(std::move(input));
}

void GameHost::note(const HostInput& input)
{
    if (recorder_)
        recorder_->input(frames_, formatInput(input));
}

// What a download left, so that its replay (which fetches nothing) finds the same
// files: the target's folder (the featured archive unpacks there), or the file alone.
void GameHost::keepDownloaded(const DownloadReport& r)
{
    auto target = downloadTargets_.find(r.url);
    if (!recorder_ || target == downloadTargets_.end())
        return;
    // A target "a/b.zip" gives the folder "a"; a bare "b.zip" gives an empty folder, and the file
    // itself is recorded.
    std::string folder = std::filesystem::path(target->second).parent_path().string();
    recorder_->files(frames_, settings_.privateDir(), folder.empty() ? target->second : folder);
}

void GameHost::onOutgoing(const std::string& title, const std::string& text)
{
    if (app_) {
        app_(title, text);
        return;
    }
    const std::string privateDir = settings_.privateDir();
    auto download = recorder_ ? readAs<Request::Download>(title, text, privateDir) : std::nullopt;
    if (download && !download->path.empty())
        downloadTargets_[download->url] = download->path.substr(privateDir.size());
    if (mode_.recording)
        messages_.push_back({title, text});
    keepRun(title, text);
    outgoing_.handle(title, text);
}

// A finished game for the world boards, with its recording up to the end of this frame.
void GameHost::keepRun(const std::string& title, const std::string& text)
{
    if (!outbox_ || !recorder_)
        return;
    auto submitted = readAs<Request::SubmitScore>(title, text, settings_.privateDir());
    if (!submitted)
        return;
    if (!outbox_->add(submitted->board, submitted->score, recorder_->sofar(frames_ + 1)))
        services_->log("leaderboard: cannot keep the run in " + settings_.privateDir() + "leaderboard/");
    else if (runAdded_)
        runAdded_();
}

void GameHost::deliverDownloads()
{
    // Taken even in a replay, where they are dropped, so they do not pile up in the downloader.
    std::vector<DownloadReport> reports = services_->downloader().takeReports();
    // A replay hands over the recorded reports as inputs instead.
    if (mode_.replaying)
        return;
    for (const DownloadReport& r : reports)
        deliver(r, true);
}

std::vector<GameHost::Message> GameHost::takeMessages()
{
    return std::exchange(messages_, {});
}

std::vector<DownloadReport> GameHost::takeDelivered()
{
    return std::exchange(delivered_, {});
}
