// A run as a client sends it (POST /v1/runs), checked field by field before
// anything else looks at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Submission {
    std::string run;    // the client's id for this run, so a retry is known
    std::string board;  // the leaderboard identifier the score is for
    int64_t score = 0;  // what the client says the run scored
    std::string player; // the player's id, made on their first start
    std::string key;    // the player's secret, which owns the player id
    std::string name;   // shown on the board
    std::string recording;
};

/// Why a request was refused: its HTTP status and a sentence for people.
struct Refusal {
    int status = 400;
    std::string reason;
};

/// Reads a submission from `body`, a JSON object with exactly the fields of
/// Submission; false with `refusal` at the first field that is missing, of
/// another type, out of bounds or unknown. A recording over `maxRecording`
/// bytes is refused as too large.
bool parseSubmission(const std::string& body, size_t maxRecording, Submission& out, Refusal& refusal);

/// True for a run or player id: 8 to 64 letters, digits, '-' or '_'.
bool isValidId(const std::string& id);
/// True for a board identifier: 1 to 64 letters, digits, '.', '-' or '_'.
bool isValidBoard(const std::string& board);
