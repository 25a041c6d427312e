// PostgreSQL through libpq: one connection; the store serialises its use.
#include "database.h"

#include <libpq-fe.h>

namespace {

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& url) : connection_(PQconnectdb(url.c_str()))
    {
        if (PQstatus(connection_) != CONNECTION_OK) {
            std::string message = std::string("postgresql: ") + PQerrorMessage(connection_);
            PQfinish(connection_);
            throw DatabaseError(message);
        }
        query("SET client_min_messages TO warning", {});
    }
    ~PostgresDatabase() override { PQfinish(connection_); }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override
    {
        // A database that restarted is met again on the next request.
        if (PQstatus(connection_) == CONNECTION_BAD)
            PQreset(connection_);
        std::vector<std::string> texts;
        for (const Value& v : params)
            texts.push_back(std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v))
                                                               : std::get<std::string>(v));
        std::vector<const char*> values;
        for (const std::string& t : texts)
            values.push_back(t.c_str());
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(
            PQexecParams(connection_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
            PQclear);
        ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DatabaseError(std::string("postgresql: ") + PQerrorMessage(connection_));
        std::vector<Row> rows(size_t(PQntuples(result.get())));
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < PQnfields(result.get()); ++c)
                rows[r].emplace_back(PQgetvalue(result.get(), int(r), c));
        return rows;
    }

    // Any number to name the lock, the same for every server on the database.
    std::string migrationLock() const override { return "SELECT pg_advisory_xact_lock(20250104)"; }
    std::string beginWrite() const override { return "BEGIN"; }

private:
    PGconn* connection_;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string& url)
{
    return std::make_unique<PostgresDatabase>(url);
}
