// The schema, its migrations and every statement of the store. The SQL is the
// same for SQLite and PostgreSQL.
#include "runstore.h"

#include <algorithm>

namespace {

// Each version's statements, oldest first; a database is taken from its
// version to the newest, one transaction for each.
const std::vector<std::vector<std::string>> kMigrations = {
    {
        "CREATE TABLE players (id TEXT PRIMARY KEY, key_hash TEXT NOT NULL)",
        "CREATE TABLE runs (id TEXT PRIMARY KEY, board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
        " score BIGINT NOT NULL, recording_digest TEXT NOT NULL, recording TEXT NOT NULL,"
        " accepted_at BIGINT NOT NULL)",
        "CREATE TABLE best (board TEXT NOT NULL, player TEXT NOT NULL, run TEXT NOT NULL, name TEXT NOT NULL,"
        " score BIGINT NOT NULL, accepted_at BIGINT NOT NULL, PRIMARY KEY (board, player))",
        "CREATE INDEX best_rank ON best (board, score DESC, accepted_at, run)",
    },
};

// The order of a board, and the rows before and after the one at $2 $3 $4 in it.
const std::string kBoardOrder = " ORDER BY score DESC, accepted_at, run";
const std::string kBetter = "(score > $2 OR (score = $2 AND (accepted_at < $3 OR (accepted_at = $3 AND run < $4))))";
const std::string kWorse = "(score < $2 OR (score = $2 AND (accepted_at > $3 OR (accepted_at = $3 AND run > $4))))";
const std::string kRowColumns = "SELECT player, name, run, score FROM best WHERE board = $1";

int64_t number(const std::string& text)
{
    return std::stoll(text);
}

BoardRow boardRow(const Database::Row& row, int64_t rank)
{
    return {rank, row[0], row[1], row[2], number(row[3])};
}

} // namespace

RunStore::RunStore(Opener open, int connections) : open_(std::move(open)), unopened_(connections)
{
    migrate();
}

RunStore::Lease::~Lease()
{
    if (!db_)
        return;
    std::lock_guard<std::mutex> lock(store_.mutex_);
    store_.idle_.push_back(std::move(db_));
    store_.returned_.notify_one();
}

RunStore::Lease RunStore::lease()
{
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || unopened_ > 0; });
    if (!idle_.empty()) {
        std::unique_ptr<Database> db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    --unopened_;
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        std::lock_guard<std::mutex> again(mutex_);
        ++unopened_;
        returned_.notify_one();
        throw;
    }
}

// `work(db)` in a transaction on a connection of its own.
template <typename F>
auto RunStore::inTransaction(F&& work)
{
    Lease db = lease();
    db->query(db->beginWrite());
    try {
        auto result = work(db);
        db->query("COMMIT");
        return result;
    } catch (...) {
        try {
            db->query("ROLLBACK");
        } catch (const DatabaseError&) {
            // the connection is gone, and the transaction with it
        }
        throw;
    }
}

void RunStore::migrate()
{
    for (;;) {
        bool migrated = inTransaction([&](Lease& db) {
            if (std::string lock = db->migrationLock(); !lock.empty())
                db->query(lock);
            db->query("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
            auto rows = db->query("SELECT version FROM schema_version");
            if (rows.empty())
                db->query("INSERT INTO schema_version (version) VALUES (0)");
            size_t version = rows.empty() ? 0 : size_t(number(rows[0][0]));
            if (version >= kMigrations.size())
                return false;
            for (const std::string& statement : kMigrations[version])
                db->query(statement);
            db->query("UPDATE schema_version SET version = $1", {int64_t(version + 1)});
            return true;
        });
        if (!migrated)
            return;
    }
}

int64_t RunStore::schemaVersion()
{
    Lease db = lease();
    return number(db->query("SELECT version FROM schema_version").at(0).at(0));
}

std::optional<Run> RunStore::find(const std::string& id)
{
    Lease db = lease();
    auto rows =
        db->query("SELECT id, board, player, name, score, recording_digest, accepted_at FROM runs WHERE id = $1", {id});
    if (rows.empty())
        return std::nullopt;
    const auto& r = rows[0];
    return Run{r[0], r[1], r[2], r[3], number(r[4]), r[5], "", number(r[6])};
}

bool RunStore::insert(const Run& run)
{
    return inTransaction([&](Lease& db) {
        bool added = !db->query("INSERT INTO runs (id, board, player, name, score, recording_digest, recording,"
                                " accepted_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
                                " ON CONFLICT (id) DO NOTHING RETURNING id",
                                {run.id, run.board, run.player, run.name, run.score, run.recordingDigest, run.recording,
                                 run.acceptedAt})
                          .empty();
        if (added)
            db->query("INSERT INTO best (board, player, run, name, score, accepted_at)"
                      " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (board, player) DO UPDATE SET"
                      " run = excluded.run, name = excluded.name, score = excluded.score,"
                      " accepted_at = excluded.accepted_at WHERE excluded.score > best.score",
                      {run.board, run.player, run.id, run.name, run.score, run.acceptedAt});
        return added;
    });
}

bool RunStore::claimPlayer(const std::string& player, const std::string& keyHash)
{
    return inTransaction([&](Lease& db) {
        db->query("INSERT INTO players (id, key_hash) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING", {player, keyHash});
        return db->query("SELECT key_hash FROM players WHERE id = $1", {player}).at(0).at(0) == keyHash;
    });
}

std::vector<BoardRow> RunStore::top(const std::string& board, int64_t limit)
{
    Lease db = lease();
    std::vector<BoardRow> rows;
    for (const auto& row : db->query(kRowColumns + kBoardOrder + " LIMIT $2", {board, limit}))
        rows.push_back(boardRow(row, int64_t(rows.size()) + 1));
    return rows;
}

std::vector<BoardRow> RunStore::around(const std::string& board, const std::string& player, int64_t neighbours)
{
    Lease db = lease();
    auto own = db->query("SELECT score, accepted_at, run FROM best WHERE board = $1 AND player = $2", {board, player});
    if (own.empty())
        return {};
    std::vector<Database::Value> at = {board, number(own[0][0]), number(own[0][1]), own[0][2]};
    int64_t rank = 1 + number(db->query("SELECT COUNT(*) FROM best WHERE board = $1 AND " + kBetter, at).at(0).at(0));
    at.push_back(neighbours);
    auto above =
        db->query(kRowColumns + " AND " + kBetter + " ORDER BY score, accepted_at DESC, run DESC LIMIT $5", at);
    std::reverse(above.begin(), above.end());
    auto mine = db->query(kRowColumns + " AND player = $2", {board, player});
    auto below = db->query(kRowColumns + " AND " + kWorse + kBoardOrder + " LIMIT $5", at);
    std::vector<BoardRow> rows;
    int64_t next = rank - int64_t(above.size());
    for (const auto* part : {&above, &mine, &below})
        for (const auto& row : *part)
            rows.push_back(boardRow(row, next++));
    return rows;
}

std::optional<std::string> RunStore::recording(const std::string& id)
{
    Lease db = lease();
    auto rows = db->query("SELECT recording FROM runs WHERE id = $1", {id});
    if (rows.empty())
        return std::nullopt;
    return rows[0][0];
}
