// The SQL the run store speaks, over SQLite or PostgreSQL: statements with
// numbered parameters ($1, $2 ... in the order they first appear), every value
// bound, never spliced into the text.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database {
public:
    using Value = std::variant<int64_t, std::string>;
    using Row = std::vector<std::string>; // every column as text; NULL as ""

    virtual ~Database() = default;
    /// Runs one statement; its rows (none for most). Throws DatabaseError.
    virtual std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    /// The statement that keeps a second server from migrating at the same
    /// time, run first in the migration's transaction (none where the
    /// transaction itself holds the whole database).
    virtual std::string migrationLock() const = 0;
    /// The first statement of a transaction that writes.
    virtual std::string beginWrite() const = 0;
};

/// The SQLite database in `path` (made when missing), in WAL mode. Throws DatabaseError.
std::unique_ptr<Database> openSqlite(const std::string& path);
/// The PostgreSQL database a "postgresql://" address names. Throws DatabaseError.
std::unique_ptr<Database> openPostgres(const std::string& url);
