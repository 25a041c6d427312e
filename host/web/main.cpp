// pondaria in a browser page: the game on the page's animation frames, its
// files in IndexedDB, the phone's services in the page. Opened with ?drive
// (or ?replay=URL) the page's clock stops and the page's script drives the
// game through window.pondaria.drive, as headless mode is driven; a replay
// first plays in slices between the page's animation frames (?watch=RUN: at
// the pace it was played).
#include "framepacer.h"
#include "gamehost.h"
#include "hostinput.h"
#include "launch.h"
#include "pagedrive.h"
#include "pagestorage.h"
#include "replay.h"
#include "settings.h"
#include "webservices.h"

#include "eng/events.h"
#include "eng/output.h"
#include "eng/renderer.h"

#include <cstdint>
#include <cstdio>
#include <emscripten.h>
#include <memory>

namespace {

constexpr double kReplaySliceMs = 8; // of each animation frame, so the page stays responsive

struct Page {
    ReplayFolder replayFolder;
    Recording recording; // while a replay plays
    std::unique_ptr<Launch> launch;
    GameHost* host = nullptr;         // the launch's, once the game started
    std::unique_ptr<PageDrive> drive; // with a stopped clock
    eng::InputHandlers input;
    std::unique_ptr<ReplayPlayer> replay;
    FramePacer pacer{0};    // on the page's clock
    bool watching = false;  // the replay plays at the pace it was played, not as fast as it can
    double watchedFrom = 0; // ms: when its first frame was due
};

Page* page = nullptr;

void frame()
{
    double now = emscripten_get_now() / 1000;
    double interval = page->host->frameInterval();
    page->launch->output().pollEvents(page->input);
    // A display faster than the game's rate shows some of its frames twice.
    if (!page->pacer.displayFrameDue(now, interval))
        return;
    float dt = page->pacer.take(now, interval);
    page->host->frame(page->launch->exact() ? float(interval) : dt);
    if (page->host->exitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    // What the frame committed reaches IndexedDB before the next frame runs.
    if (PageStorage::takeCommitted()) {
        emscripten_pause_main_loop();
        EM_ASM({ pondariaPage.persistThenResume(); });
    }
}

void refuse(const std::string& error)
{
    std::fprintf(stderr, "pondaria: %s\n", error.c_str());
    EM_ASM({ pondariaPage.refuse(UTF8ToString($0)); }, error.c_str());
}

// What a replay holds goes back to the game once it ends or is refused: the
// recording's file, from which its inputs were read as they came, included.
void dropReplay()
{
    page->replay.reset();
    if (!page->recording.path.empty())
        std::remove(page->recording.path.c_str());
    page->recording = Recording();
}

// The page's script moves time from now on.
void startDrive()
{
    page->drive = std::make_unique<PageDrive>(*page->host, page->launch->output());
    page->host->draw();
}

// A slice of the replay each animation frame: even one that runs for a day of
// frames, or hands the game millions of inputs at once, never blocks the page.
// Its frames build their pictures without drawing them, as headless ones do;
// the canvas shows the last of each slice.
void replaySlice()
{
    double now = emscripten_get_now(), until = now + kReplaySliceMs;
    if (page->watching && page->watchedFrom == 0)
        page->watchedFrom = now;
    // Watched, it plays the frames due by now; each input plays before the frame it came before.
    const int64_t due =
        page->watching ? int64_t((now - page->watchedFrom) / 1000 / page->host->frameInterval()) + 1 : INT64_MAX;
    eng::Renderer& renderer = page->launch->output().renderer();
    renderer.setRasterising(false);
    bool more = true;
    while (more && emscripten_get_now() < until && page->host->frames() < due)
        more = page->replay->play(1);
    renderer.setRasterising(true);
    if (more) {
        page->host->draw();
        return;
    }
    emscripten_cancel_main_loop();
    std::string error = page->replay->error();
    dropReplay();
    if (!error.empty()) {
        refuse(error);
        return;
    }
    startDrive();
    EM_ASM({ pondariaPage.replayed(); });
}

// The page's canvas at the design's size; the page scales it to the window.
std::unique_ptr<eng::Output> openCanvas(Settings&)
{
    return eng::Output::openWindow("Pondaria", kDesignWidth, kDesignHeight);
}

// The files beyond the start's stream in after it (stream.js).
bool contentArriving()
{
    return EM_ASM_INT({ return Module.pondariaContentArriving ? 1 : 0; }) != 0;
}

int start(Settings settings)
{
    bool replaying = !settings.replayFile.empty();
    // A replay plays in a folder of its own, never over the player's files.
    if (replaying) {
        std::string error;
        if (!prepareReplay(settings, &page->replayFolder, page->recording, error)) {
            dropReplay();
            refuse("cannot replay the recording: " + error);
            return 1;
        }
    }
    HostParts parts;
    parts.openSurface = openCanvas;
    parts.filesArriving = contentArriving;
    // What the game commits is copied to IndexedDB.
    parts.beforeStart = PageStorage::watchCommits;
    parts.makeServices = [](const Settings& s, bool) { return std::make_unique<WebServices>(s); };
    page->launch = std::make_unique<Launch>(settings, parts);
    switch (page->launch->failure()) {
    case Launch::Failure::None: break;
    case Launch::Failure::NoSurface: refuse("this browser cannot draw the game (no WebGL)"); return 1;
    case Launch::Failure::CannotRecord: refuse("cannot write the recording"); return 1;
    }
    page->host = &page->launch->host();
    page->input = page->host->inputHandlers(page->launch->output());
    if (replaying) {
        page->replay = std::make_unique<ReplayPlayer>(page->recording, *page->host, page->launch->output());
        page->watching = EM_ASM_INT({ return pondariaPage.watching ? 1 : 0; }) != 0;
        emscripten_set_main_loop(replaySlice, 0, false);
    } else if (settings.drive) {
        startDrive();
    } else {
        page->pacer = FramePacer(emscripten_get_now() / 1000);
        emscripten_set_main_loop(frame, 0, false); // the browser's animation frames
    }
    EM_ASM({ pondariaPage.started(); });
    return 0;
}

} // namespace

extern "C" {

/// One drive-protocol line; its answer lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* pondaria_drive(const char* line)
{
    static std::string answer;
    answer = page && page->drive ? page->drive->execute(line)
                                 : "{\"ok\":false,\"error\":\"the page was not opened with ?drive\"}";
    return answer.c_str();
}

/// True once after a command that committed a file: the page's script then
/// copies the storage to IndexedDB before it answers.
EMSCRIPTEN_KEEPALIVE int pondaria_take_committed()
{
    return PageStorage::takeCommitted();
}

/// The largest recording the game replays, in bytes: the page fetches no more.
EMSCRIPTEN_KEEPALIVE double pondaria_max_recording_bytes()
{
    return double(kMaxRecordingBytes);
}

/// Frames run so far: where a recording taken now ends.
EMSCRIPTEN_KEEPALIVE double pondaria_frames()
{
    return page && page->host ? double(page->host->frames()) : 0;
}

/// The storage reached IndexedDB: frames go on.
EMSCRIPTEN_KEEPALIVE void pondaria_resume()
{
    emscripten_resume_main_loop();
}

/// The browser's back (a phone's back gesture): the game's back key, until the game has ended.
EMSCRIPTEN_KEEPALIVE void pondaria_back()
{
    if (!page || !page->host || page->host->exitRequested())
        return;
    page->input.key(eng::KeyCode::Back, true);
    page->input.key(eng::KeyCode::Back, false);
}

/// The page was hidden or shown again; a replay plays only its recorded ones.
EMSCRIPTEN_KEEPALIVE void pondaria_background()
{
    if (page && page->host && !page->replay)
        page->host->enterBackground();
}
EMSCRIPTEN_KEEPALIVE void pondaria_foreground()
{
    if (page && page->host && !page->replay)
        page->host->enterForeground();
}
}

// The page's settings arrive as the desktop's flags (see page.js).
int main(int argc, char** argv)
{
    SettingsResult parsed = parseSettings(std::vector<std::string>(argv + 1, argv + argc), "/Resources/");
    if (!parsed.error.empty() || parsed.help) {
        refuse(parsed.help ? "the page takes no help request" : parsed.error);
        return 2;
    }
    page = new Page; // lives as long as the page
    return start(parsed.settings);
}
