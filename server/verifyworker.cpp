// pondaria-verify: replays one recording headless with the game's own code
// and prints, as one JSON line, the scores the run submitted. The server
// keeps some running with --serve: each has the game's libraries loaded and
// its resources read and deciphered once, and forks, for each run, a child
// bounded in time, memory and files that replays it in the run's own folder.
//   pondaria-verify --resources DIR --scratch DIR --content DIGEST --max-frames N RECORDING
//   pondaria-verify --serve --resources DIR --scratch ROOT --content DIGEST --max-frames N
//                   --cpu-seconds N --memory-mb N --file-mb N --wall-seconds N
#include "childprocess.h"
#include "confinement.h"
#include "contentkey.h"
#include "cptfile.h"
#include "gamehost.h"
#include "json.h"
#include "numbers.h"
#include "replay.h"
#include "replayworker.h"
#include "requestreader.h"
#include "virtualclock.h"

#include "eng/atomicfile.h"
#include "eng/fileutils.h"
#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string resources, scratch, content, recording;
    int64_t maxFrames = 0;
    bool serve = false;
    WorkerLimits limits; // of each run when serving
};

bool parseOptions(int argc, char** argv, Options& o)
{
    int64_t cpu = 0, memoryMb = 0, fileMb = 0, wall = 0;
    const std::vector<std::tuple<const char*, int64_t*, int64_t, int64_t>> numbers = {
        {"--max-frames", &o.maxFrames, 1, kMaxRunFrames}, {"--cpu-seconds", &cpu, 1, 3600},
        {"--memory-mb", &memoryMb, 64, 1 << 20},          {"--file-mb", &fileMb, 1, 1 << 20},
        {"--wall-seconds", &wall, 1, 3 * 3600},
    };
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        auto number =
            std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return flag == std::get<0>(n); });
        if (flag == "--serve")
            o.serve = true;
        else if (flag == "--resources" && hasValue)
            o.resources = argv[++i];
        else if (flag == "--scratch" && hasValue)
            o.scratch = argv[++i];
        else if (flag == "--content" && hasValue)
            o.content = argv[++i];
        else if (number != numbers.end() && hasValue) {
            if (!parseInt(argv[++i], std::get<2>(*number), std::get<3>(*number), *std::get<1>(*number)))
                return false;
        } else if (o.recording.empty() && flag[0] != '-')
            o.recording = flag;
        else
            return false;
    }
    o.limits = {int(cpu), memoryMb << 20, o.maxFrames, fileMb << 20, int(wall)};
    bool served = cpu > 0 && memoryMb > 0 && fileMb > 0 && wall > 0 && o.recording.empty();
    return !o.resources.empty() && !o.scratch.empty() && o.maxFrames > 0 && (o.serve ? served : !o.recording.empty());
}

// Nothing leaves a verification: a download the run asks for is not fetched
// (its reports are in the recording).
class OfflineServices : public GameHostServices {
public:
    using GameHostServices::GameHostServices;
    void startDownload(const std::string&, const std::string&) override {}
};

int answer(const std::string& json)
{
    std::printf("%s\n", json.c_str());
    return 0;
}

int refuse(const std::string& reason)
{
    return answer("{\"refused\":" + jsonString(reason) + "}");
}

// The last score the run submitted for each board, from the game's outgoing commands.
std::map<std::string, long long> submittedScores(const std::vector<GameHost::Message>& messages)
{
    std::map<std::string, long long> scores;
    for (const auto& [title, text] : messages)
        if (auto submitted = readAs<Request::SubmitScore>(title, text, ""))
            scores[submitted->board] = submitted->score;
    return scores;
}

int verify(const Options& o)
{
    Settings settings;
    settings.replayFile = o.recording;
    settings.storageDir = o.scratch;
    Recording recording;
    // The scratch folder is the server's own, which it removes.
    if (std::string error; !prepareReplay(settings, nullptr, recording, error)) {
        // A refusal names the line, not where the server keeps the file.
        if (error.rfind(o.recording, 0) == 0)
            error.replace(0, o.recording.size(), "recording");
        return refuse("the recording cannot be replayed: " + error);
    }
    if (recording.contentDigest != o.content)
        return refuse("made with another version");
    if (recording.endFrame > o.maxFrames)
        return refuse("the run lasts longer than " + std::to_string(o.maxFrames) + " frames");
    // The server's own resources, whatever folder the recording names.
    settings.resourcesDir = o.resources;
    VirtualClock::install(*settings.epoch);
    std::unique_ptr<eng::Output> output = eng::Output::createOffscreen(settings.screenWidth, settings.screenHeight);
    if (!output)
        return refuse("no offscreen target");
    output->renderer().setRasterising(false);
    eng::TextureCache::instance().setDecodingDeferred(true);
    eng::SceneRunner::instance().setRenderer(&output->renderer());
    int status = 0;
    {
        GameHost host(settings, {false, true, true, true},
                      [](const Settings& s, bool) { return std::make_unique<OfflineServices>(s); });
        host.start(settings.screenWidth, settings.screenHeight);
        std::string error;
        if (!playRecording(recording, host, *output, error)) {
            status = refuse("the recording cannot be replayed: " + error);
        } else {
            std::string scores;
            for (const auto& [board, score] : submittedScores(host.takeMessages()))
                scores += (scores.empty() ? "" : ",") + jsonString(board) + ":" + std::to_string(score);
            status = answer("{\"frames\":" + std::to_string(host.frames()) + ",\"scores\":{" + scores + "}}");
        }
    }
    eng::SceneRunner::instance().setRenderer(nullptr);
    return status;
}

// The resources as the game reads them, deciphered once for all the runs.
void keepResources(const std::string& dir)
{
    namespace fs = std::filesystem;
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    // Named as the game's search path names them.
    std::string root = dir.back() == '/' ? dir : dir + "/";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            eng::FileUtils::instance().keep(root + it->path().lexically_relative(root).string());
}

// The child that replays the run in `folder`, bounded, its answer written to `answer`.
[[noreturn]] void replayIn(Options o, const std::string& folder, int landlock, pid_t worker, int answer)
{
    int input = open("/dev/null", O_RDONLY);
    int log = open((folder + "/worker.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // It dies with its worker, and holds none of the worker's descriptors.
    bool ready = input >= 0 && log >= 0 && dup2(input, 0) == 0 && dup2(answer, 1) == 1 && dup2(log, 2) == 2 &&
                 syscall(SYS_close_range, 3, ~0u, 0) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 &&
                 getppid() == worker && chdir(folder.c_str()) == 0 && boundTo(folder.c_str(), o.limits, landlock);
    if (!ready)
        _exit(127);
    for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME"})
        setenv(name, folder.c_str(), 1);
    o.scratch = folder + "/storage";
    o.recording = folder + "/run.rec";
    // The folder is removed after the run.
    eng::setFilesDurable(false);
    int status = verify(o);
    std::fflush(stdout);
    // Nothing of the worker's to tidy: the process ends as it is.
    _exit(status);
}

// Replays the run in `folder` in a child and reports how it ended; false when no child could start.
bool report(const Options& o, const std::string& folder, int landlock)
{
    int answerPipe[2];
    if (pipe2(answerPipe, O_CLOEXEC) != 0)
        return false;
    Deadline deadline = deadlineAfter(o.limits.wallSeconds);
    pid_t worker = getpid();
    pid_t pid = fork();
    if (pid == 0)
        replayIn(o, folder, landlock, worker, answerPipe[1]);
    close(answerPipe[1]);
    std::string answer;
    bool answered = pid > 0 && readUntilClosed(answerPipe[0], deadline, kMaxReplayAnswer, answer);
    close(answerPipe[0]);
    if (pid < 0)
        return false;
    bool killed = false;
    int status = reap(pid, answered ? deadline : deadlineAfter(0), killed);
    answer.resize(std::min<size_t>(answer.size(), kMaxReplayAnswer));
    ReplayReport r{status, killed, answered, uint32_t(answer.size())};
    return sendAll(1, &r, sizeof r) && sendAll(1, answer.data(), answer.size());
}

// Replays each run folder named on standard input, one at a time, until it closes.
int serve(const Options& o)
{
    keepResources(o.resources);
    int landlock = landlockVersion();
    // The worker itself writes nowhere but beneath the runs' folders either.
    if (landlock > 0 && !confineTo(o.scratch.c_str(), landlock)) {
        std::fprintf(stderr, "pondaria-verify: cannot confine to %s\n", o.scratch.c_str());
        return 1;
    }
    for (std::string folder; std::getline(std::cin, folder);)
        if (!report(o, folder, landlock))
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pondaria-verify --resources DIR --scratch DIR --content DIGEST "
                             "--max-frames N RECORDING\n"
                             "       pondaria-verify --serve --resources DIR --scratch ROOT --content DIGEST "
                             "--max-frames N --cpu-seconds N --memory-mb N --file-mb N --wall-seconds N\n");
        return 2;
    }
    return options.serve ? serve(options) : verify(options);
}
