// Replay: recorded input lines back into host calls, frame by frame.
#include "replay.h"

#include "hostinput.h"
#include "outsidetext.h"

#include "eng/fileutils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

bool putRecordedFile(const input::Put& file, const std::string& privateDir)
{
    if (!isRecordablePath(file.path))
        return false;
    std::error_code ec;
    fs::create_directories(fs::path(privateDir + file.path).parent_path(), ec);
    return eng::FileUtils::writeFileAtomically(privateDir + file.path, file.bytes.data(), file.bytes.size());
}

namespace {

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
    void operator()(const input::Put& p) { played = putRecordedFile(p, host.settings().privateDir()); }
};

// One input line as the host call it was; false when the line is not one, or
// puts a file outside the private folder.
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

ReplayFolder::~ReplayFolder()
{
    std::error_code ec;
    if (!path_.empty())
        fs::remove_all(path_, ec);
}

bool ReplayFolder::make()
{
    std::string dir = (fs::temp_directory_path() / "pondaria-replay-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return false;
    path_ = dir;
    return true;
}

bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir)
{
    std::error_code ec;
    fs::create_directories(privateDir, ec);
    for (const auto& [name, bytes] : recording.files)
        if (name.find('/') != std::string::npos || !isRecordablePath(name) ||
            !eng::FileUtils::writeFileAtomically(privateDir + name, bytes.data(), bytes.size()))
            return false;
    return true;
}

ReplayPlayer::ReplayPlayer(const Recording& recording, GameHost& host, eng::Output& output)
    : recording_(recording), host_(host), output_(output)
{
    if (lines_.open(recording.path, error_))
        readInput();
}

// The file was checked whole when loaded; each input is checked again as it
// is played, so a file changed since then still names nothing outside.
bool ReplayPlayer::readInput()
{
    std::string line;
    while (lines_.next(line, error_))
        if (recordedInput(line, frame_, input_))
            return pending_ = true;
    return pending_ = false;
}

bool ReplayPlayer::play(int64_t steps)
{
    float dt = float(host_.frameInterval());
    for (; steps > 0; --steps) {
        if (host_.exitRequested() || !error_.empty())
            return false;
        if (pending_ && frame_ <= host_.frames()) {
            if (frame_ < host_.frames() || !apply(input_, host_, output_)) {
                error_ = "cannot replay " + quoteShort(input_, 60) + " after frame " + std::to_string(frame_);
                return false;
            }
            readInput();
        } else if (host_.frames() >= recording_.endFrame) {
            return false;
        } else {
            host_.frame(dt);
        }
    }
    return true;
}

bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error)
{
    ReplayPlayer player(recording, host, output);
    while (player.play(INT64_MAX)) {
    }
    error = player.error();
    return error.empty();
}

bool prepareReplay(Settings& settings, ReplayFolder* folder, Recording& recording, std::string& error)
{
    if (!recording.load(settings.replayFile, error))
        return false;
    settings = recording.settings(settings);
    if (folder) {
        if (!folder->make()) {
            error = "cannot make a replay directory";
            return false;
        }
        settings.storageDir = folder->path();
        std::fprintf(stderr, "pondaria: replaying into %s\n", folder->path().c_str());
    }
    if (restoreRecordedFiles(recording, settings.privateDir()))
        return true;
    error = "cannot restore the recorded files into " + settings.privateDir();
    return false;
}
