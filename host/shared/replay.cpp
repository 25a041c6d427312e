// Replay: recorded input lines back into host calls, frame by frame.
#include "replay.h"

#include "hostinput.h"
#include "unpacker.h"

#include "eng/fileutils.h"
#include "eng/scenerunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

// A file a download left, back in the private directory; false for a name
// that would reach outside it.
bool put(const input::Put& file, const std::string& privateDir)
{
    if (!isSafeEntryName(file.path))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(privateDir + file.path).parent_path(), ec);
    return eng::FileUtils::writeFileAtomically(privateDir + file.path, file.bytes.data(), file.bytes.size());
}

// A recorded input handed to the host as the call it was.
struct Player {
    GameHost& host;
    eng::Output& output;
    bool played = true; // false when a recorded file cannot be put back

    void operator()(const input::Touch& t) { host.touch(t.phase, t.finger, t.at); }
    void operator()(const input::Key& k) { host.key(k.code, k.pressed); }
    void operator()(const input::NamedKey& k) { host.namedKey(k.name, k.pressed); }
    void operator()(const input::Background&) { host.enterBackground(); }
    void operator()(const input::Foreground&) { host.enterForeground(); }
    void operator()(const input::Recreate&)
    {
        output.recreate();
        eng::Size size = output.pixelSize();
        host.surfaceRecreated(int(size.width), int(size.height));
    }
    void operator()(const input::Clock& c) { host.setClock(c.epoch); }
    void operator()(const input::Outgoing& o) { host.sendOutgoing(o.title, o.text); }
    void operator()(const input::Message& m) { host.hostMessage(m.id, m.value, m.text); }
    void operator()(const input::Report& r) { host.deliver(r.report, r.listed); }
    void operator()(const input::Put& p) { played = put(p, host.settings().privateDir()); }
};

// One input line as the host call it was; false when the line is not one.
bool apply(const std::string& line, GameHost& host, eng::Output& output)
{
    std::optional<HostInput> input = parseInput(line);
    if (!input)
        return false;
    Player player{host, output};
    std::visit(player, *input);
    return player.played;
}

} // namespace

bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir)
{
    std::error_code ec;
    std::filesystem::create_directories(privateDir, ec);
    for (const auto& [name, bytes] : recording.files)
        if (name.find('/') != std::string::npos || name == ".." ||
            !eng::FileUtils::writeFileAtomically(privateDir + name, bytes.data(), bytes.size()))
            return false;
    return true;
}

bool ReplayRun::play(int64_t steps, std::string& error)
{
    float dt = float(eng::SceneRunner::instance().getFrameInterval());
    const auto& inputs = recording_.inputs;
    for (; steps > 0 && !done_; --steps) {
        if (next_ < inputs.size() && inputs[next_].first <= host_.frames()) {
            const auto& [frame, line] = inputs[next_++];
            if (frame < host_.frames() || !apply(line, host_, output_)) {
                error = "cannot replay '" + line + "' after frame " + std::to_string(frame);
                return false;
            }
        } else if (host_.frames() >= recording_.endFrame) {
            done_ = true;
        } else {
            host_.frame(dt);
            done_ = host_.exitRequested();
        }
    }
    return true;
}

bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error)
{
    return ReplayRun(recording, host, output).play(std::numeric_limits<int64_t>::max(), error);
}

bool prepareReplay(Settings& settings, bool storageNamed, Recording& recording, std::string& error)
{
    if (!recording.load(settings.replayFile, error))
        return false;
    settings = recording.settings(settings);
    if (!storageNamed) {
        std::string dir = (std::filesystem::temp_directory_path() / "pondaria-replay-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            error = "cannot make a replay directory";
            return false;
        }
        settings.storageDir = dir;
        std::fprintf(stderr, "pondaria: replaying into %s\n", dir.c_str());
    }
    if (restoreRecordedFiles(recording, settings.privateDir()))
        return true;
    error = "cannot restore the recorded files into " + settings.privateDir();
    return false;
}
