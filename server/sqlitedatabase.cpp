// SQLite: one connection; the store serialises its use.
#include "database.h"

#include <sqlite3.h>
#include <unordered_map>

namespace {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path)
    {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string message = path + ": " + sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw DatabaseError(message);
        }
        sqlite3_busy_timeout(db_, 5000);
        query("PRAGMA journal_mode=WAL", {});
        query("PRAGMA synchronous=NORMAL", {});
    }
    ~SqliteDatabase() override
    {
        for (auto& [sql, statement] : prepared_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override
    {
        sqlite3_stmt* statement = prepare(sql);
        // Ready for its next use however this one ends.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> reset(statement, [](sqlite3_stmt* s) {
            sqlite3_clear_bindings(s);
            return sqlite3_reset(s);
        });
        for (size_t i = 0; i < params.size(); ++i) {
            int at = int(i) + 1;
            int bound = std::holds_alternative<int64_t>(params[i])
                            ? sqlite3_bind_int64(statement, at, std::get<int64_t>(params[i]))
                            : bindText(statement, at, std::get<std::string>(params[i]));
            if (bound != SQLITE_OK)
                fail();
        }
        std::vector<Row> rows;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            Row& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(text ? std::string(text, size_t(sqlite3_column_bytes(statement, c))) : "");
            }
        }
        if (step != SQLITE_DONE)
            fail();
        return rows;
    }

    // A write transaction of SQLite holds the whole file.
    std::string migrationLock() const override { return ""; }
    std::string beginWrite() const override { return "BEGIN IMMEDIATE"; }

private:
    // The store's statements are few and run again and again: each is prepared once.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        auto known = prepared_.find(sql);
        if (known != prepared_.end())
            return known->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail();
        return prepared_[sql] = statement;
    }
    static int bindText(sqlite3_stmt* statement, int at, const std::string& text)
    {
        return sqlite3_bind_text64(statement, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    [[noreturn]] void fail() { throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string& path)
{
    return std::make_unique<SqliteDatabase>(path);
}
