// The desktop host around the game, shared by the window and headless mode:
// it starts the game as the phone's app does, runs its frames, carries its
// outgoing messages to the desktop services and delivers download reports.
#pragma once

#include "desktopservices.h"
#include "outgoing.h"
#include "settings.h"

#include <string>
#include <utility>
#include <vector>

struct HostMode {
    bool windowed = false;    // dialogs and the clipboard
    bool exact = false;       // frames wait for asynchronous loads, to replay exactly
    bool recording = false;   // keep outgoing messages and download reports for the drive protocol
};

class GameHost {
public:
    GameHost(const Settings& settings, HostMode mode);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// Hands over the environment, then creates the surface of `width` x `height` pixels.
    void start(int width, int height);
    /// One frame of `dt` seconds: download reports first, then the game's frame.
    void frame(float dt);
    void enterBackground();
    void enterForeground();
    /// The surface was created again (graphics context rebuilt).
    void surfaceRecreated(int width, int height);

    bool exitRequested() const { return services_.exitRequested(); }
    DesktopServices& services() { return services_; }
    const Settings& settings() const { return settings_; }

    using Message = std::pair<std::string, std::string>;
    std::vector<Message> takeMessages();
    std::vector<DownloadReport> takeDelivered();

private:
    void onOutgoing(const std::string& title, const std::string& text);
    void deliverDownloads();

    Settings settings_;
    DesktopServices services_;
    OutgoingHandler outgoing_;
    HostMode mode_;
    bool background_ = false;
    std::vector<Message> messages_;
    std::vector<DownloadReport> delivered_;
};
