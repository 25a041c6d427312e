// pondaria-verify: replays one recording headless with the game's own code
// and prints, as one JSON line, the scores the run submitted. The server runs
// it in a process of its own, bounded in time, memory and files.
//   pondaria-verify --resources DIR --scratch DIR --content DIGEST --max-frames N RECORDING
#include "gamehost.h"
#include "json.h"
#include "numbers.h"
#include "replay.h"
#include "requestreader.h"
#include "virtualclock.h"

#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string resources, scratch, content, recording;
    int64_t maxFrames = 0;
};

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        if (flag == "--resources" && hasValue)
            o.resources = argv[++i];
        else if (flag == "--scratch" && hasValue)
            o.scratch = argv[++i];
        else if (flag == "--content" && hasValue)
            o.content = argv[++i];
        else if (flag == "--max-frames" && hasValue) {
            if (!parseInt(argv[++i], 1, kMaxRunFrames, o.maxFrames))
                return false;
        } else if (o.recording.empty() && flag[0] != '-')
            o.recording = flag;
        else
            return false;
    }
    return !o.resources.empty() && !o.scratch.empty() && !o.recording.empty() && o.maxFrames > 0;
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

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pondaria-verify --resources DIR --scratch DIR --content DIGEST "
                             "--max-frames N RECORDING\n");
        return 2;
    }
    return verify(options);
}
