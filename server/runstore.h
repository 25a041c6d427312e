// The ranked runs and the players, in one schema for every database: a run
// table with each verified run and its recording, and a board table with each
// player's best run per board, which the boards are read from.
#pragma once

#include "database.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct Run {
    std::string id, board, player, name;
    int64_t score = 0;           // verified by the replay, and claimed the same
    std::string recordingDigest; // SHA-256 of the recording, to know a retry
    std::string recording;
    int64_t acceptedAt = 0; // milliseconds since 1970; the earlier of two equal scores ranks first
};

struct BoardRow {
    int64_t rank = 0;
    std::string player, name, run;
    int64_t score = 0;
};

class RunStore {
public:
    using Opener = std::function<std::unique_ptr<Database>()>;
    /// Uses up to `connections` databases from `open`, one for each request
    /// at a time, and brings the schema to the newest version.
    RunStore(Opener open, int connections);

    /// The schema version the database is at.
    int64_t schemaVersion();

    /// The run with this id, without its recording.
    std::optional<Run> find(const std::string& id);
    /// Stores a verified run and books it on its board; false when its id is
    /// taken already (by this run, sent again, or by another).
    bool insert(const Run& run);
    /// The player's key's hash is `keyHash`, or is now when the player is new;
    /// false when the player id belongs to another key.
    bool claimPlayer(const std::string& player, const std::string& keyHash);

    /// The best `limit` of `board`, best first.
    std::vector<BoardRow> top(const std::string& board, int64_t limit);
    /// `player`'s row on `board` with up to `neighbours` rows on each side; empty when not on it.
    std::vector<BoardRow> around(const std::string& board, const std::string& player, int64_t neighbours);
    /// The recording of a run, when there is one.
    std::optional<std::string> recording(const std::string& id);

private:
    /// A connection of the pool, given back when it goes.
    class Lease {
    public:
        Lease(RunStore& store, std::unique_ptr<Database> db) : store_(store), db_(std::move(db)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Database* operator->() { return db_.get(); }

    private:
        RunStore& store_;
        std::unique_ptr<Database> db_;
    };
    Lease lease();
    void migrate();
    template <typename F>
    auto inTransaction(F&& work);

    Opener open_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
    int unopened_; // connections that may still be opened
};
