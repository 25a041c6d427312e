// Fuzzes the leaderboard server's handler: the input is a path, a line feed
// and a body (POSTed to /v1/runs, else a GET). Whatever it holds, the answer
// is JSON with a status of the API's, and a run is accepted only with the
// score its recording submits for its board. The replay is played by a
// stand-in that reads the recording with the game's reader and takes the
// scores of its recorded "submit_score" commands.
#include "api.h"
#include "fuzz_file.h"
#include "hostinput.h"
#include "recording.h"
#include "requestreader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

namespace {

class RecordedScores : public Verifier {
public:
    Verdict verify(const std::string& text) override
    {
        static const std::string path = fuzzPath("run.rec");
        writeFuzzFile(path, text.data(), text.size());
        Recording recording;
        Verdict verdict;
        if (!recording.load(path, verdict.refusal))
            return verdict;
        RecordingLines lines;
        int64_t frame = 0;
        std::string error;
        if (!lines.open(path, error))
            return verdict;
        for (std::string line, recorded; lines.next(line, error);) {
            auto input = recordedInput(line, frame, recorded) ? parseInput(recorded) : std::nullopt;
            auto* sent = input ? std::get_if<input::Outgoing>(&*input) : nullptr;
            if (auto submitted = sent ? readAs<Request::SubmitScore>(sent->title, sent->text, "") : std::nullopt)
                verdict.scores[submitted->board] = submitted->score;
        }
        return verdict;
    }
};

// "/v1/boards/b?limit=3&around=p" as the API's request.
ApiRequest request(const std::string& target, std::string body)
{
    size_t mark = target.find('?');
    ApiRequest r{"GET", target.substr(0, mark), std::move(body), {}, "fuzz"};
    for (size_t at = mark; at < target.size();) {
        size_t end = std::min(target.find('&', at + 1), target.size());
        std::string pair = target.substr(at + 1, end - at - 1);
        size_t equals = pair.find('=');
        r.query[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        at = end;
    }
    return r;
}

bool isJson(const ApiResponse& r)
{
    return r.contentType != "application/json" || !nlohmann::json::parse(r.body, nullptr, false).is_discarded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static const std::string database = fuzzPath("runs.db");
    static RunStore store(
        [] {
            std::atexit([] {
                for (const char* end : {"", "-wal", "-shm"})
                    std::remove((database + end).c_str());
            });
            return openSqlite(database);
        },
        1);
    static RecordedScores verifier;
    static Api api(
        store, verifier, {}, [] { return 1e9; }, [](const std::string&) {});
    static const std::set<int> statuses = {200, 400, 403, 404, 405, 409, 413, 422, 429};
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t feed = input.find('\n');
    ApiRequest sent = request(input.substr(0, feed), feed == std::string::npos ? "" : input.substr(feed + 1));
    bool post = sent.path == "/v1/runs";
    if (post)
        sent.method = "POST";
    ApiResponse response = api.handle(sent);
    if (!statuses.count(response.status) || !isJson(response))
        __builtin_trap();
    if (post && response.status == 200) {
        auto run = nlohmann::json::parse(sent.body);
        Verdict replayed = verifier.verify(run["recording"].get<std::string>());
        auto score = replayed.scores.find(run["board"].get<std::string>());
        if (score == replayed.scores.end() || score->second != run["score"].get<int64_t>())
            __builtin_trap();
    }
    return 0;
}
