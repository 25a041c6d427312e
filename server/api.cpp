// Routing, the submission's steps (limits, schema, owner, retry, replay,
// booking) and the boards' answers.
#include "api.h"

#include "hex.h"
#include "numbers.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string sha256(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return hexEncode(std::string(reinterpret_cast<char*>(digest), size));
}

ApiResponse answer(int status, const json& body)
{
    return {status, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

ApiResponse failure(int status, const std::string& reason)
{
    return answer(status, {{"reason", reason}});
}

json rowsJson(const std::vector<BoardRow>& rows)
{
    json out = json::array();
    for (const BoardRow& r : rows)
        out.push_back({{"rank", r.rank}, {"score", r.score}, {"name", r.name}, {"run", r.run}, {"player", r.player}});
    return out;
}

// The path's words: "/v1/runs/x/recording" is {"v1", "runs", "x", "recording"}.
std::vector<std::string> words(const std::string& path)
{
    std::vector<std::string> out;
    for (size_t at = 1; at <= path.size();) {
        size_t slash = std::min(path.find('/', at), path.size());
        out.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return out;
}

bool sameRun(const Run& stored, const Submission& sent, const std::string& recordingDigest)
{
    return stored.board == sent.board && stored.player == sent.player && stored.score == sent.score &&
           stored.recordingDigest == recordingDigest;
}

} // namespace

Api::Api(RunStore& store, Verifier& verifier, ApiLimits limits, Clock clock, Log log)
    : store_(store),
      verifier_(verifier),
      limits_(limits),
      clock_(clock),
      log_(std::move(log)),
      byPlayer_(double(limits.submitBurst), double(limits.playerRunsPerMinute), clock),
      byAddress_(double(limits.submitBurst), double(limits.addressRunsPerMinute), clock)
{}

ApiResponse Api::handle(const ApiRequest& request)
{
    try {
        return route(request);
    } catch (const DatabaseError& e) {
        log_(std::string("database: ") + e.what());
        return failure(503, "the database is not available");
    }
}

ApiResponse Api::route(const ApiRequest& request)
{
    std::vector<std::string> path = words(request.path);
    bool get = request.method == "GET";
    if (path.size() < 2 || path[0] != "v1")
        return failure(404, "no such address");
    if (path == std::vector<std::string>{"v1", "health"})
        return get ? health() : failure(405, "health is read with GET");
    if (path == std::vector<std::string>{"v1", "runs"})
        return request.method == "POST" ? submit(request) : failure(405, "runs are sent with POST");
    if (path.size() == 3 && path[1] == "boards")
        return get ? board(path[2], request) : failure(405, "boards are read with GET");
    if (path.size() == 4 && path[1] == "runs" && path[3] == "recording")
        return get ? recording(path[2]) : failure(405, "recordings are read with GET");
    return failure(404, "no such address");
}

ApiResponse Api::submit(const ApiRequest& request)
{
    if (!byAddress_.allow(request.address))
        return refused({429, "too many runs from this address; try again in a minute"});
    Submission run;
    Refusal refusal;
    if (!parseSubmission(request.body, limits_.maxRecording, run, refusal))
        return refused(refusal);
    if (!byPlayer_.allow(run.player))
        return refused({429, "too many runs from this player; try again in a minute"});
    if (!store_.claimPlayer(run.player, sha256(run.key)))
        return refused({403, "the player id belongs to another key"});
    std::string digest = sha256(run.recording);
    auto knownAnswer = [&](const Run& stored) {
        return sameRun(stored, run, digest) ? accepted(run, stored.score)
                                            : refused({409, "the run id was used for another run"});
    };
    if (std::optional<Run> stored = store_.find(run.run))
        return knownAnswer(*stored);
    if (std::optional<Refusal> refusal = judge(run, verifier_.verify(run.recording)))
        return refused(*refusal);
    Run verified{run.run, run.board, run.player, run.name, run.score, digest, run.recording, int64_t(clock_() * 1000)};
    if (!store_.insert(verified))
        return knownAnswer(store_.find(run.run).value());
    return accepted(run, run.score);
}

// Why the replay refuses the run, logged, or nothing when it scored what was claimed.
std::optional<Refusal> Api::judge(const Submission& run, const Verdict& verdict)
{
    std::string who = "run " + run.run + " of player " + run.player + " on " + run.board + ": ";
    auto replayed = verdict.scores.find(run.board);
    if (!verdict.refusal.empty()) {
        log_("refused " + who + verdict.refusal);
        return Refusal{verdict.serverFault ? 503 : 422, verdict.refusal};
    }
    if (replayed == verdict.scores.end()) {
        log_("refused " + who + "no score for the board");
        return Refusal{422, "the replay submitted no score for " + run.board};
    }
    if (replayed->second == run.score)
        return std::nullopt;
    std::string scored = std::to_string(replayed->second);
    log_("refused " + who + "claimed " + std::to_string(run.score) + ", the replay scored " + scored);
    return Refusal{422, "the claimed score " + std::to_string(run.score) + " is not the replay's " + scored};
}

ApiResponse Api::accepted(const Submission& run, int64_t score)
{
    std::vector<BoardRow> own = store_.around(run.board, run.player, 0);
    return answer(200, {{"accepted", true},
                        {"run", run.run},
                        {"board", run.board},
                        {"score", score},
                        {"rank", own.empty() ? 0 : own[0].rank}});
}

ApiResponse Api::refused(const Refusal& refusal)
{
    return answer(refusal.status, {{"accepted", false}, {"reason", refusal.reason}});
}

ApiResponse Api::board(const std::string& board, const ApiRequest& request)
{
    if (!isValidBoard(board))
        return failure(404, "no such board");
    int64_t limit = 10;
    auto limitText = request.query.find("limit");
    if (limitText != request.query.end() && !parseInt(limitText->second, 1, limits_.maxBoardRows, limit))
        return failure(400, "limit must be a whole number from 1 to " + std::to_string(limits_.maxBoardRows));
    json out = {{"board", board}, {"top", rowsJson(store_.top(board, limit))}};
    if (auto player = request.query.find("around"); player != request.query.end()) {
        if (!isValidId(player->second))
            return failure(400, "around must be a player id");
        out["around"] = rowsJson(store_.around(board, player->second, limits_.neighbours));
    }
    return answer(200, out);
}

ApiResponse Api::recording(const std::string& id)
{
    std::optional<std::string> text = isValidId(id) ? store_.recording(id) : std::nullopt;
    if (!text)
        return failure(404, "no such run");
    return {200, *text, "text/plain"};
}

ApiResponse Api::health()
{
    return answer(200, {{"ok", true}, {"schema", store_.schemaVersion()}});
}
