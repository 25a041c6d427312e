// The one start-up of the game on every host: the clock, the surface, the
// engine's drawing and sound, the services, the world boards, the recorder,
// then the game. A host gives only what differs: its surface, its services,
// its own watchers, and on a phone the app around the game; it runs the
// frames itself.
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
    /// Frames show as they run (a window, the page's canvas, a phone's
    /// surface): each is rasterised. Otherwise only shots rasterise, and the
    /// clock is virtual.
    bool onScreen = true;
    /// The game's sound plays.
    bool sound = true;
    /// True while the game's files are still arriving (a page streams them
    /// in): a load of one not yet there waits for it. Empty: every file is there.
    std::function<bool()> filesArriving;
    /// Called right before the game starts.
    std::function<void()> beforeStart;
    /// The platform's services; empty: the shared ones.
    GameHost::ServicesMaker makeServices;
    /// An app around the game (a phone's) that hands the environment over
    /// itself and takes every outgoing message as it comes; empty: the host's
    /// services carry them out.
    GameHost::AppOutgoing app;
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
    /// The platform made the surface again at `width` x `height` pixels: the
    /// one of that size is restored, one of another size replaces it (false
    /// when that cannot be made; the old one stays).
    bool surfaceRecreated(int width, int height);

private:
    Failure start();
    void prepareEngine();
    Failure startGame(int64_t epoch);

    HostParts parts_;
    Settings settings_;
    bool exact_ = false;
    std::unique_ptr<eng::Output> output_;
    std::unique_ptr<WorldBoards> worldBoards_; // before the host, which hands them its games until it goes
    std::unique_ptr<GameHost> host_;
    Failure failure_ = Failure::None;
};
