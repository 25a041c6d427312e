// pondaria: the game on a desktop, in a window or headless, optionally driven
// over standard input by the drive protocol.
#include "desktopservices.h"
#include "drive.h"
#include "framepacer.h"
#include "gamehost.h"
#include "interruptibleinput.h"
#include "launch.h"
#include "playkeys.h"
#include "replay.h"
#include "settings.h"
#include "stopsignals.h"
#include "storagelock.h"

#include "eng/output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// A portrait window of the design's shape that fits the usable screen.
void fitWindow(Settings& s)
{
    if (s.screenWidth > 0)
        return;
    s.screenWidth = kDesignWidth;
    s.screenHeight = kDesignHeight;
    SDL_Rect usable;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return;
    // A multiple of 8 high, so the width is exact and the letterbox has no bar.
    int height = std::max(8, std::min(kDesignHeight, usable.h * 9 / 10) / 8 * 8);
    s.screenHeight = height;
    s.screenWidth = height * kDesignWidth / kDesignHeight;
}

// Frames at the runner's interval in real time until the game or the user ends
// it. Between frames the loop sleeps, waking for input as it comes; a frame
// whose picture is unchanged presents nothing.
int runRealTime(GameHost& host, eng::Output& output, bool virtualClock)
{
    bool quit = false;
    eng::InputHandlers input = host.inputHandlers(output);
    input.quit = [&] { quit = true; };
    auto seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    FramePacer pacer(seconds());
    while (!quit && !host.exitRequested()) {
        output.pollEvents(input);
        double now = seconds();
        if (double wait = pacer.untilDue(now); wait > 0) {
            output.waitForEvent(wait);
            continue;
        }
        double interval = host.frameInterval();
        float dt = pacer.take(now, interval);
        // On the virtual clock every frame is one interval, so a recording replays.
        host.frame(virtualClock ? float(interval) : dt);
    }
    return 0;
}

// Answers go to the original standard output; everything else printed there
// from now on (start-up included) lands on standard error, so the answers stay clean.
FILE* takeAnswerChannel()
{
    int answerFd = dup(STDOUT_FILENO);
    FILE* answers = answerFd >= 0 ? fdopen(answerFd, "w") : nullptr;
    if (answers && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
        return answers;
    std::fprintf(stderr, "pondaria: cannot set up the drive channel\n");
    if (answers)
        std::fclose(answers);
    return nullptr;
}

int runDrive(GameHost& host, eng::Output& output, FILE* answers)
{
    DriveSession session(host, output);
    // A driven window still closes by its button while it waits for a command.
    std::function<bool()> windowOpen;
    if (output.isWindow())
        windowOpen = [&output] { return !output.closeRequested(); };
    InterruptibleInput input(STDIN_FILENO, windowOpen);
    while (!session.finished()) {
        std::optional<std::string> answer = session.answerNext(input);
        if (!answer)
            break;
        std::fprintf(answers, "%s\n", answer->c_str());
        std::fflush(answers);
    }
    std::fclose(answers);
    return 0;
}

// A window of the design's shape, or with --headless an offscreen target.
std::unique_ptr<eng::Output> openSurface(Settings& s)
{
    if (!s.headless) {
        fitWindow(s);
        return eng::Output::openWindow("Pondaria", s.screenWidth, s.screenHeight);
    }
    if (s.screenWidth == 0) {
        s.screenWidth = kDesignWidth;
        s.screenHeight = kDesignHeight;
    }
    return eng::Output::createOffscreen(s.screenWidth, s.screenHeight);
}

// A window shows the game's message boxes and takes its clipboard; headless they are log lines.
std::unique_ptr<GameHostServices> makeServices(const Settings& s, bool windowed)
{
    if (windowed)
        return std::make_unique<DesktopServices>(s);
    return std::make_unique<GameHostServices>(s);
}

// Why the game did not start; empty when it did.
std::string launchError(const Launch& launch)
{
    switch (launch.failure()) {
    case Launch::Failure::None: return {};
    case Launch::Failure::NoSurface:
        return launch.settings().headless ? "cannot open an offscreen target" : "cannot open a window";
    case Launch::Failure::CannotRecord: return "cannot write " + launch.settings().recordFile;
    }
    return {};
}

int run(Settings settings, bool storageNamed)
{
    Recording recording;
    ReplayFolder replayFolder;
    bool replaying = !settings.replayFile.empty();
    if (std::string error;
        replaying && !prepareReplay(settings, storageNamed ? nullptr : &replayFolder, recording, error)) {
        std::fprintf(stderr, "pondaria: %s\n", error.c_str());
        return 1;
    }
    StorageLock lock;
    if (std::string error; !lock.take(settings.privateDir(), error)) {
        std::fprintf(stderr, "pondaria: %s\n", error.c_str());
        return 1;
    }
    FILE* answers = nullptr;
    if (settings.drive && !(answers = takeAnswerChannel()))
        return 1;
    HostParts parts;
    parts.openSurface = openSurface;
    parts.onScreen = parts.sound = !settings.headless;
    parts.makeServices = makeServices;
    Launch launch(settings, parts);
    if (std::string error = launchError(launch); !error.empty()) {
        std::fprintf(stderr, "pondaria: %s\n", error.c_str());
        return 1;
    }
    GameHost& host = launch.host();
    if (std::string error; replaying && !playRecording(recording, host, launch.output(), error)) {
        std::fprintf(stderr, "pondaria: %s\n", error.c_str());
        return 1;
    }
    if (settings.drive)
        return runDrive(host, launch.output(), answers);
    return replaying ? 0 : runRealTime(host, launch.output(), launch.exact());
}

// The installed Resources/ beside the program when there is one, else the build's.
std::string defaultResources()
{
    char* base = SDL_GetBasePath();
    std::string installed = base ? std::string(base) + PONDARIA_INSTALLED_RESOURCES : std::string();
    SDL_free(base);
    std::error_code ec;
    return !installed.empty() && std::filesystem::is_directory(installed, ec) ? installed : PONDARIA_RESOURCES_DIR;
}

} // namespace

int main(int argc, char** argv)
{
    SettingsResult parsed = parseSettings(std::vector<std::string>(argv + 1, argv + argc), defaultResources());
    if (parsed.help) {
        std::fputs(settingsUsage().c_str(), stdout);
        std::fputs(playKeysHelp().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pondaria: %s\n", parsed.error.c_str());
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(parsed.settings.resourcesDir, ec)) {
        std::fprintf(stderr, "pondaria: %s: no such folder for the resources\n", parsed.settings.resourcesDir.c_str());
        return 1;
    }
    catchStopSignals();
    bool storageNamed = std::find(argv + 1, argv + argc, std::string("--storage")) != argv + argc;
    return run(parsed.settings, storageNamed);
}
