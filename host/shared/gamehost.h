// The host around the game, shared by every host: it starts the game as the
// phone's app does, runs its frames, carries its outgoing messages to the
// host's services and delivers download reports.
#pragma once

#include "gamehostservices.h"
#include "hostinput.h"
#include "outgoing.h"
#include "recording.h"
#include "runoutbox.h"
#include "settings.h"
#include "stopsignals.h"

#include "eng/output.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HostMode {
    bool windowed = false;  // the services show message boxes and use the clipboard
    bool exact = false;     // frames wait for asynchronous loads, to replay exactly
    bool recording = false; // keep outgoing messages and download reports for the drive protocol
    bool replaying = false; // download reports come from a recording, not from the downloader
};

class GameHost {
public:
    /// The platform's services from the host's settings; `windowed` as in HostMode.
    using ServicesMaker = std::function<std::unique_ptr<GameHostServices>(const Settings& settings, bool windowed)>;
    /// Where an app around the game takes the outgoing messages.
    using AppOutgoing = std::function<void(const std::string& title, const std::string& text)>;
    /// `makeServices` empty: the shared ones, which only log boxes.
    GameHost(const Settings& settings, HostMode mode, const ServicesMaker& makeServices = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// An app around the game (a phone's) hands the environment over itself
    /// and takes every outgoing message: they go to `outgoing` from now on,
    /// past the services.
    void serveApp(AppOutgoing outgoing) { app_ = std::move(outgoing); }
    /// Hands over the environment (unless an app does), then creates the
    /// surface of `width` x `height` pixels.
    void start(int width, int height);
    /// One frame of `dt` seconds: download reports first, then the game's frame.
    void frame(float dt);
    /// Frames run since start.
    int64_t frames() const { return frames_; }
    /// The time between two frames the game asks for, in seconds.
    double frameInterval() const;
    /// Draws the running scene now, outside a frame.
    void draw();

    // Every input of the run comes through these, so a recorder sees it.
    void touch(eng::TouchPhase phase, int id, eng::Vec2 at);
    /// A finger in surface pixels (y down), as a phone's view reports it.
    void touchPixels(eng::TouchPhase phase, int id, eng::Vec2 pixel);
    void key(int code, bool pressed);
    /// A window key by name: the play keys tap where they stand for.
    void namedKey(const std::string& name, bool pressed);
    void enterBackground();
    void enterForeground();
    /// The surface was created again (graphics context rebuilt).
    void surfaceRecreated(int width, int height);
    /// Sets the wall clock the game sees (virtual clock only).
    void setClock(int64_t epoch);
    /// The game's message-box facility sends (title, text), as the game would.
    void sendOutgoing(const std::string& title, const std::string& text);
    void hostMessage(int id, int value, const std::string& text);
    /// A download report handed to the game now; `listed`: as if from the downloader.
    void deliver(const DownloadReport& report, bool listed);
    /// The window's input, wired to the methods above; `quit` is the caller's.
    eng::InputHandlers inputHandlers(eng::Output& output);
    /// Writes every input from now on to `recorder`.
    void record(std::unique_ptr<Recorder> recorder) { recorder_ = std::move(recorder); }
    /// Each score the game submits from now on goes into `outbox` with the
    /// recording of the run (the host records), and `added` is called.
    void keepRuns(RunOutbox* outbox, std::function<void()> added)
    {
        outbox_ = outbox;
        runAdded_ = std::move(added);
    }

    /// The leaderboards request from now on goes to `show` (see OutgoingHandler).
    void showBoardsWith(OutgoingHandler::ShowBoards show) { outgoing_.showBoardsWith(std::move(show)); }

    /// True once the game asked to leave or a stop signal came: every loop of frames ends then.
    bool exitRequested() const { return services_->exitRequested() || stopSignalled(); }
    GameHostServices& services() { return *services_; }
    const Settings& settings() const { return settings_; }

    using Message = std::pair<std::string, std::string>;
    std::vector<Message> takeMessages();
    std::vector<DownloadReport> takeDelivered();

private:
    void onOutgoing(const std::string& title, const std::string& text);
    void keepDownloaded(const DownloadReport& report);
    void deliverDownloads();
    void note(const HostInput& input);
    void keepRun(const std::string& title, const std::string& text);

    Settings settings_;
    std::unique_ptr<GameHostServices> services_;
    OutgoingHandler outgoing_;
    HostMode mode_;
    AppOutgoing app_;
    int64_t frames_ = 0;
    std::unique_ptr<Recorder> recorder_;
    RunOutbox* outbox_ = nullptr;
    std::function<void()> runAdded_;
    std::vector<Message> messages_;
    std::vector<DownloadReport> delivered_;
    std::map<std::string, std::string> downloadTargets_; // url -> path in the private directory
};
