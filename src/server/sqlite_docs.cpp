// The cloud tree's documents in a SQLite file (WAL, synchronous=FULL): the embedded default.
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "server/cloud_tree.h"

namespace cloud {
namespace {

// Marks a file as a cloud database ("RGCL").
constexpr int kApplicationId = 0x5247434c;

// Opens a SQLite file, makes sure it may be used as a cloud database, and serves documents from it
// through four statements prepared once and reused. Setup runs in a fixed order: check whose file
// it is, mark it and create the table, then set the connection's options and prepare the
// statements, which need the table to exist. After that a write is begin(), some loads, erases and
// upserts, and commit() or rollback(). Each use of a statement is wrapped in a Bound, which leaves
// it ready for the next.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // SQLite may fail without setting a message, so the text for the code stands in; sqlite3_free
    // accepts the null.
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// One integer from a query; false when it fails.
bool query_int(sqlite3* db, const char* sql, long long& out, std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return error = sqlite3_errmsg(db), false;
    int rc = sqlite3_step(s);
    // A query without a row counts as 0, not as a failure.
    out = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return error = sqlite3_errmsg(db), false;
    return true;
}

class SqliteDocs final : public DocStore {
  public:
    explicit SqliteDocs(sqlite3* db) : db_(db) {}
    ~SqliteDocs() override {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // any. Those never prepared are null, which sqlite3_finalize ignores, so this also works
        // after prepare() stopped halfway.
        for (sqlite3_stmt* s : {load_, erase_one_, erase_tree_, upsert_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    bool prepare(std::string& error) {
        auto prep = [&](const char* sql, sqlite3_stmt*& s) {
            return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK;
        };
        // The chain stops at the first statement that fails, so the message read below is the one
        // for that statement.
        bool ok = prep(
                      "SELECT path, body FROM cloud_docs WHERE path IN (SELECT value FROM json_each(?1)) "
                      "UNION ALL SELECT path, body FROM cloud_docs WHERE path > ?2 AND path < ?3",
                      load_) &&
                  prep("DELETE FROM cloud_docs WHERE path = ?1", erase_one_) &&
                  prep("DELETE FROM cloud_docs WHERE path = ?1 OR (path > ?2 AND path < ?3)", erase_tree_) &&
                  prep(
                      "INSERT INTO cloud_docs(path, body) VALUES(?1, ?2) ON CONFLICT(path) DO UPDATE SET "
                      "body = excluded.body",
                      upsert_);
        if (!ok) error = sqlite3_errmsg(db_);
        return ok;
    }

    bool begin(const std::string&, std::string& error) override {
        // Takes the write lock at once instead of at the first write, so what is read inside the
        // transaction cannot be changed by another writer before the commit. SQLite allows one
        // writer per file, which is why the unit is not needed.
        return exec(db_, "BEGIN IMMEDIATE", error);
    }
    bool commit(std::string& error) override { return exec(db_, "COMMIT", error); }
    void rollback() override {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
    }

    bool load(const std::vector<std::string>& exact, const std::string& below, std::vector<Row>& rows,
              std::string& error) override {
        // One parameter carries the whole list as a JSON array, such as ["a","a/b"], which
        // json_each turns into rows; the statement stays the same for any number of paths.
        const std::string list = nlohmann::json(exact).dump();
        Bound s(load_);
        s.text(1, list);
        s.text(2, below + "/");
        s.text(3, below + "0");  // '0' follows '/'
        int rc;
        while ((rc = sqlite3_step(load_)) == SQLITE_ROW) {
            auto col = [&](int i) {
                // The text belongs to SQLite and lasts only until the next step, so it is copied.
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(load_, i));
                return std::string(t ? t : "");
            };
            rows.emplace_back(col(0), col(1));
        }
        // The loop also ends on an error, and only SQLITE_DONE means that all rows were seen.
        // After a failure `rows` may hold some of them.
        if (rc != SQLITE_DONE) return error = sqlite3_errmsg(db_), false;
        return true;
    }

    bool erase(const std::string& path, bool subtree, std::string& error) override {
        sqlite3_stmt* stmt = subtree ? erase_tree_ : erase_one_;
        Bound s(stmt);
        s.text(1, path);
        if (subtree) {
            s.text(2, path + "/");
            s.text(3, path + "0");
        }
        // The error text is copied before the Bound resets the statement on return.
        return step_done(stmt, error);
    }

    bool upsert(const std::string& path, const std::string& body, std::string& error) override {
        Bound s(upsert_);
        s.text(1, path);
        s.text(2, body);
        return step_done(upsert_, error);
    }

  private:
    // Binds a statement's parameters for one use and resets it afterwards.
    struct Bound {
        sqlite3_stmt* s;
        explicit Bound(sqlite3_stmt* stmt) : s(stmt) {}
        ~Bound() {
            // A statement left unreset would keep its read open and refuse new bindings; clearing
            // also lets go of the copied texts, which can be whole documents.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        void text(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so temporaries such as path + "/"
            // may be bound.
            sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
    };
    bool step_done(sqlite3_stmt* s, std::string& error) {
        // These statements return no rows, so success is SQLITE_DONE at the first step.
        if (sqlite3_step(s) == SQLITE_DONE) return true;
        error = sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_;
    sqlite3_stmt* load_ = nullptr;
    sqlite3_stmt* erase_one_ = nullptr;
    sqlite3_stmt* erase_tree_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// A file is ours when it carries our application id, or is empty, or holds exactly the table of
// an older cloud database.
bool check_ours(sqlite3* db, const std::string& file, std::string& error) {
    long long app = 0, tables = 0, ours = 0;
    std::string why;
    // SQLite reads a file only when it is first needed, so a file that is no database at all
    // passes the open and fails here.
    if (!query_int(db, "PRAGMA application_id", app, why) ||
        !query_int(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables, why) ||
        !query_int(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'cloud_docs'",
                   ours, why)) {
        error = file + " is not a cloud database: " + why;
        return false;
    }
    // With id 0, one table named cloud_docs is accepted, while the same table beside a second one
    // is refused.
    if (app == kApplicationId || tables == 0 || (app == 0 && tables == 1 && ours == 1)) return true;
    error = file + " is not a cloud database (it holds other tables); give --db a file of its own";
    return false;
}

}  // namespace

std::unique_ptr<DocStore> open_sqlite_docs(const std::string& file, bool create, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's lock around the connection, which is sound only while no two
    // threads use it at the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still gives a handle that has to be closed, after its message has
        // been read.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy. Set
    // first, as the setup statements can meet such a lock too.
    sqlite3_busy_timeout(db, 5000);
    auto docs = std::make_unique<SqliteDocs>(db);
    if (create) {
        // Runs before any statement that writes, so a refused file is not marked or given a table.
        if (!check_ours(db, file, error)) return nullptr;
        std::string why;
        const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId);
        // The journal mode, the id and the table stay in the file, so an opening without `create`
        // does not repeat them.
        if (!exec(db, "PRAGMA journal_mode=WAL", why) || !exec(db, mark.c_str(), why) ||
            !exec(db, "CREATE TABLE IF NOT EXISTS cloud_docs(path TEXT PRIMARY KEY, body TEXT NOT NULL)",
                  why)) {
            error = file + " is not a usable cloud database: " + why;
            return nullptr;
        }
    }
    std::string why;
    // Unlike the journal mode, this setting belongs to the connection and is needed on each
    // opening.
    if (!exec(db, "PRAGMA synchronous=FULL", why) || !docs->prepare(why)) {
        error = file + " is not a usable cloud database: " + why;
        return nullptr;
    }
    return docs;
}

}  // namespace cloud
