// The server's API, apart from HTTP: a request in, a status and a JSON body
// out, so the handler is tested and fuzzed without a socket.
//   POST /v1/runs                               a run, verified and ranked or refused
//   GET  /v1/boards/{board}?limit=N&around=P    the top N, and player P's place with neighbours
//   GET  /v1/runs/{id}/recording                the recording of a ranked run
//   GET  /v1/health
#pragma once

#include "ratelimit.h"
#include "runstore.h"
#include "submission.h"
#include "verifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct ApiRequest {
    std::string method, path, body;
    std::map<std::string, std::string> query;
    std::string address; // the client's, for its rate limit
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

struct ApiLimits {
    size_t maxRecording = size_t(4) << 20;
    int64_t maxBoardRows = 100;
    int64_t neighbours = 2; // rows on each side of a player's own
    int64_t submitBurst = 10, playerRunsPerMinute = 10, addressRunsPerMinute = 30;
};

class Api {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = std::function<double()>; // seconds since 1970

    Api(RunStore& store, Verifier& verifier, ApiLimits limits, Clock clock, Log log);
    ApiResponse handle(const ApiRequest& request);

private:
    ApiResponse submit(const ApiRequest& request);
    std::optional<Refusal> judge(const Submission& run, const Verdict& verdict);
    ApiResponse accepted(const Submission& run, int64_t score);
    ApiResponse refused(const Refusal& refusal);
    ApiResponse board(const std::string& board, const ApiRequest& request);
    ApiResponse recording(const std::string& id);
    ApiResponse health();
    ApiResponse route(const ApiRequest& request);

    RunStore& store_;
    Verifier& verifier_;
    ApiLimits limits_;
    Clock clock_;
    Log log_;
    RateLimit byPlayer_, byAddress_;
};
