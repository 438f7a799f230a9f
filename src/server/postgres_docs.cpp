// The cloud tree's documents in PostgreSQL (libpq): the store several server processes share.
// Paths compare byte by byte (COLLATE "C"), as the ranges of subtrees need. A write transaction
// takes an advisory lock on its unit, so conditional writes hold across processes.
#include <libpq-fe.h>

#include <memory>

#include "server/cloud_tree.h"

namespace cloud {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Keeps each document as one row, path and text, and runs every access after setup through
// statements prepared on a single connection. A write goes begin(), then any loads, erases and
// upserts, then commit() or rollback(); begin() also takes the unit's lock, which PostgreSQL
// releases when the transaction ends. Results pass through call() and run(), which free them and
// turn a failure into an error text. The prepared statements belong to the session, so prepare()
// has to run again after each reconnection.
class PostgresDocs final : public DocStore {
  public:
    // Takes over the connection, which the destructor closes.
    explicit PostgresDocs(PGconn* conn) : conn_(conn) {}
    ~PostgresDocs() override { PQfinish(conn_); }

    bool prepare(std::string& error) {
        // One process at a time creates the table.
        const char* setup =
            "SELECT pg_advisory_lock(5247434);"
            "CREATE TABLE IF NOT EXISTS cloud_docs(path TEXT COLLATE \"C\" PRIMARY KEY, body TEXT NOT NULL);"
            "SELECT pg_advisory_unlock(5247434);";
        // PQexec runs the whole string and returns the result of its last statement, here the
        // SELECT that unlocks, hence PGRES_TUPLES_OK. An error in an earlier statement stops the
        // string and is returned instead.
        if (!run(PQexec(conn_, setup), PGRES_TUPLES_OK, error)) return false;
        struct Statement {
            const char* name;
            const char* sql;
        } statements[] = {
            {"load",
             "SELECT path, body FROM cloud_docs WHERE path = ANY($1::text[]) "
             "UNION ALL SELECT path, body FROM cloud_docs WHERE path > $2 AND path < $3"},
            {"erase_one", "DELETE FROM cloud_docs WHERE path = $1"},
            {"erase_tree", "DELETE FROM cloud_docs WHERE path = $1 OR (path > $2 AND path < $3)"},
            {"upsert",
             "INSERT INTO cloud_docs(path, body) VALUES($1, $2) ON CONFLICT(path) DO UPDATE SET body = "
             "excluded.body"},
            {"lock", "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"},
        };
        // The subtree range uses '0' as its end because it is the byte after '/': below "a/b" it
        // runs from "a/b/" to "a/b0", which takes in "a/b/c" but not "a/bc".
        for (const Statement& s : statements)
            if (!run(PQprepare(conn_, s.name, s.sql, 0, nullptr), PGRES_COMMAND_OK, error)) return false;
        return true;
    }

    bool begin(const std::string& unit, std::string& error) override {
        // Has to come before BEGIN, since a new session knows nothing of an open transaction or
        // its lock.
        reconnect_if_lost();
        if (!run(PQexec(conn_, "BEGIN"), PGRES_COMMAND_OK, error)) return false;
        // The unit is hashed to a 64-bit lock key; two units with the same hash only wait for each
        // other. If the lock fails, the transaction just opened is ended, so the caller has
        // nothing to roll back.
        if (call("lock", {unit}, PGRES_TUPLES_OK, error)) return true;
        rollback();
        return false;
    }
    bool commit(std::string& error) override { return run(PQexec(conn_, "COMMIT"), PGRES_COMMAND_OK, error); }
    void rollback() override {
        std::string ignored;
        run(PQexec(conn_, "ROLLBACK"), PGRES_COMMAND_OK, ignored);
    }

    bool load(const std::vector<std::string>& exact, const std::string& below, std::vector<Row>& rows,
              std::string& error) override {
        reconnect_if_lost();
        std::string list = "{";  // path segments hold no quote, comma or backslash
        // Builds the text form of an array: the paths a and a/b give {"a","a/b"}. An empty list
        // gives {}, which matches no row.
        for (size_t i = 0; i < exact.size(); ++i) list += (i ? ",\"" : "\"") + exact[i] + "\"";
        list += "}";
        PGresult* r = nullptr;
        if (!call("load", {list, below + "/", below + "0"}, PGRES_TUPLES_OK, error, &r)) return false;
        // Frees the result on return; the loop copies the values into strings before that.
        Result hold(r, &PQclear);
        for (int i = 0; i < PQntuples(r); ++i) rows.emplace_back(PQgetvalue(r, i, 0), PQgetvalue(r, i, 1));
        return true;
    }

    bool erase(const std::string& path, bool subtree, std::string& error) override {
        // The range covers only what lies below, so the document at the path itself is matched by
        // equality.
        if (subtree) return call("erase_tree", {path, path + "/", path + "0"}, PGRES_COMMAND_OK, error);
        return call("erase_one", {path}, PGRES_COMMAND_OK, error);
    }
    bool upsert(const std::string& path, const std::string& body, std::string& error) override {
        return call("upsert", {path, body}, PGRES_COMMAND_OK, error);
    }

  private:
    // A connection the database dropped (a restart, a failover) is made again between
    // transactions; the request that found it broken has failed already.
    void reconnect_if_lost() {
        if (PQstatus(conn_) == CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_UNKNOWN) return;
        PQreset(conn_);
        std::string ignored;
        // The new session has no prepared statements yet. An error is dropped here because the
        // next call by statement name will fail and report it.
        if (PQstatus(conn_) == CONNECTION_OK) prepare(ignored);
    }

    // Runs a prepared statement; with `keep`, the result is handed over when it succeeded.
    bool call(const char* name, const std::vector<std::string>& params, ExecStatusType want,
              std::string& error, PGresult** keep = nullptr) {
        // Holds pointers into `params`, which outlives the call.
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        PGresult* r =
            PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
        // Only here does the result pass to the caller, who must clear it; in every other case
        // run() frees it.
        if (keep && r && PQresultStatus(r) == want) {
            *keep = r;
            return true;
        }
        return run(r, want, error);
    }
    bool run(PGresult* r, ExecStatusType want, std::string& error) {
        Result hold(r, &PQclear);
        if (r && PQresultStatus(r) == want) return true;
        // A null result carries no message, so the connection's is used. The text is copied into
        // `error` before the result is freed.
        error = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }

    PGconn* conn_;
};

}  // namespace

std::unique_ptr<DocStore> open_postgres_docs(const std::string& address, std::string& error) {
    PGconn* conn = PQconnectdb(address.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string why = conn ? PQerrorMessage(conn) : "out of memory";
        while (!why.empty() && why.back() == '\n') why.pop_back();
        error = "cannot connect to PostgreSQL: " + why;
        // libpq wants PQfinish even after a failed connection, and it accepts null. The message
        // was copied first because it belongs to the connection.
        PQfinish(conn);
        return nullptr;
    }
    // From here `docs` owns the connection, so the early return below closes it too.
    auto docs = std::make_unique<PostgresDocs>(conn);
    std::string why;
    if (!docs->prepare(why)) {
        error = "PostgreSQL is not usable as a cloud database: " + why;
        return nullptr;
    }
    return docs;
}

}  // namespace cloud
