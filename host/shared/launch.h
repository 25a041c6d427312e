// The one start-up of the game on every host: the clock, the surface, the
// engine's drawing and sound, the services, the world boards, the recorder,
// then the game. A host gives only what differs: its surface, its services
// and its own watchers; it runs the frames itself.
#pragma once

#include "design.h"
#include "gamehost.h"
#include "runsender.h"
#include "settings.h"

#include "eng/output.h"

#include <functional>
#include <memory>

/// The screen the game was laid out on, in pixels.
constexpr int kDesignWidth = static_cast<int>(design::kWidth);
constexpr int kDesignHeight = static_cast<int>(design::kHeight);

/// What one host's start-up has of its own.
struct HostParts {
    /// The surface the game draws on; null when there is none. It may settle
    /// the screen's size in `settings`.
    std::function<std::unique_ptr<eng::Output>(Settings& settings)> openSurface;
    /// Frames show as they run (a window, the page's canvas): each is
    /// rasterised, and sound plays. Otherwise only shots rasterise.
    bool onScreen = true;
    /// Called right before the game starts.
    std::function<void()> beforeStart;
    /// The platform's services; empty: the shared ones.
    GameHost::ServicesMaker makeServices;
};

class Launch {
public:
    enum class Failure { None, NoSurface, CannotRecord };

    /// Starts the game on `settings`, which are final (a replay's taken).
    Launch(Settings settings, const HostParts& parts);
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    /// Anything but None: the game did not start, and nothing else may be asked.
    Failure failure() const { return failure_; }
    GameHost& host() { return *host_; }
    eng::Output& output() { return *output_; }
    const Settings& settings() const { return settings_; }
    /// The virtual clock runs: every frame is one frame interval, so the run replays.
    bool exact() const { return exact_; }

private:
    Failure start(const HostParts& parts);

    Settings settings_;
    bool exact_ = false;
    std::unique_ptr<eng::Output> output_;
    std::unique_ptr<WorldBoards> worldBoards_; // before the host, which hands them its games until it goes
    std::unique_ptr<GameHost> host_;
    Failure failure_ = Failure::None;
};
