// The services' own table in the profile file, and the memory stand-in.
#include "platform/service_state.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>

#include "platform/context.h"

namespace platform {
namespace {

// Keeps text values for the services, either in a map or in a service_state table inside the
// profile's SQLite file. open_service_state() tries the file first and falls back to the map with
// a message, so its caller gets a usable store either way. service_state() then picks the
// context's store, or the context's own one when none is set.
class MemoryServiceState final : public ServiceState {
  public:
    std::string get(const std::string& key, const std::string& fallback) override {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    void set(const std::string& key, const std::string& value) override { values_[key] = value; }

  private:
    std::map<std::string, std::string> values_;
};

// Owns its connection from construction and closes it on destruction; each call prepares and
// finalizes its own statement, so none is left open at the close.
class SqliteServiceState final : public ServiceState {
  public:
    explicit SqliteServiceState(sqlite3* db) : db_(db) {}
    ~SqliteServiceState() override { sqlite3_close(db_); }

    std::string get(const std::string& key, const std::string& fallback) override {
        sqlite3_stmt* s = nullptr;
        // Starting from the fallback covers a failed prepare, a missing key and a failed step
        // alike.
        std::string out = fallback;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM service_state WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* v = sqlite3_column_text(s, 0);
                // A NULL column reads as empty text rather than as the fallback, because the row
                // exists.
                out = v ? reinterpret_cast<const char*>(v) : "";
            }
        }
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(s);
        return out;
    }

    void set(const std::string& key, const std::string& value) override {
        sqlite3_stmt* s = nullptr;
        // One statement inserts a new key or overwrites an existing one, so a repeated set leaves
        // a single row.
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO service_state(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            // An insert returns no rows, so SQLITE_DONE is its success result.
            if (sqlite3_step(s) != SQLITE_DONE)
                std::fprintf(stderr, "rimguard: service state not saved: %s\n", sqlite3_errmsg(db_));
        }
        sqlite3_finalize(s);
    }

  private:
    sqlite3* db_;
};

}  // namespace

std::unique_ptr<ServiceState> make_memory_service_state() {
    return std::make_unique<MemoryServiceState>();
}

std::unique_ptr<ServiceState> open_service_state(const std::string& path, std::string& message) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, so no empty database appears at the
    // path.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        message = "service state kept in memory: cannot open " + path;
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return make_memory_service_state();
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // Only a file the profile store has made ours gets the table.
    sqlite3_stmt* s = nullptr;
    bool ours = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'profile_meta'",
                           -1, &s, nullptr) == SQLITE_OK)
        ours = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    char* err = nullptr;
    // The short circuit keeps the table from being created in a file without profile_meta; there
    // err stays null and the message says it is not a profile.
    if (!ours ||
        sqlite3_exec(db,
                     "PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS service_state(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        message = "service state kept in memory: " + path +
                  (ours ? std::string(": ") + (err ? err : "") : " is not a profile");
        sqlite3_free(err);
        sqlite3_close(db);
        return make_memory_service_state();
    }
    // The store takes over the connection here, so this path does not close it.
    return std::make_unique<SqliteServiceState>(db);
}

ServiceState& service_state() {
    PlatformContext& c = context();
    return c.service_state ? *c.service_state : *c.own_service_state;
}

}  // namespace platform
