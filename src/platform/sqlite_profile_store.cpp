// The profile store on SQLite: one file, one table of typed values, every set durable on return.
// - In memory: all values are read at open; reads never query. Every set writes through to the
//   file before it returns, and returns false (with a line on stderr) when the file refused it;
//   what the file refused is not kept in memory either (a batch is kept whole or not at all).
// - Durable: WAL journal with synchronous=FULL, so each set outside a batch is one fsynced commit;
//   a batch is one transaction (BEGIN IMMEDIATE .. COMMIT), nested batches join the outer one.
// - Writable: at open one page is written and committed; a profile that refuses it (a read-only
//   file or folder, a full disk) is left untouched and played from a memory copy of its values,
//   with a notice that progress is not saved.
// - Ours: PRAGMA application_id and the profile_meta table ("format", "version") mark the file.
// - Never loses the player's file: a file that is not a database, fails the integrity check, or is
//   a database that is not a Rimguard profile is renamed to PATH.damaged-YYYYMMDD-HHMMSS (with
//   its -wal and -shm), never deleted or overwritten, and a fresh profile takes its place. A file
//   that merely cannot be opened now (locked, no permission, I/O error) or comes from a newer
//   version is left alone and the game runs on a memory store for this launch.
// - Text quoted from the file (its format mark, SQLite's messages about it) is escaped for the
//   terminal.
// - Keys are always bound as parameters; the statements are prepared once and kept.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/i18n.h"
#include "platform/printable.h"
#include "platform/profile_store.h"
#include "platform/profile_values.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// "RGPF" in ASCII.
constexpr int32_t app_id = 0x52475046;
constexpr int schema_version = 1;
constexpr const char* format_name = "rimguard-profile";

enum Kind : int { KIND_INT = 0, KIND_FLOAT = 1, KIND_TEXT = 2 };

const char* const notice_damaged = tr_mark("저장 파일이 손상되어 따로 보관했습니다. 새 프로필로 시작합니다.");
const char* const notice_foreign =
    tr_mark("저장 파일이 이 게임의 파일이 아니어서 따로 보관했습니다. 새 프로필로 시작합니다.");
const char* const notice_not_saved =
    tr_mark("저장 파일을 열 수 없어 이번에는 진행 상황이 저장되지 않습니다.");
const char* const notice_read_only =
    tr_mark("저장 파일에 쓸 수 없어 이번에는 진행 상황이 저장되지 않습니다.");
const char* const notice_folder = tr_mark("저장 폴더에 쓸 수 없어 이번에는 진행 상황이 저장되지 않습니다.");
const char* const notice_newer = tr_mark(
    "더 새로운 버전의 게임이 만든 저장 파일이라 열지 않았습니다. 이번에는 진행 상황이 저장되지 않습니다.");
const char* const notice_in_use =
    tr_mark("다른 곳에서 실행 중인 게임이 이 저장 파일을 쓰고 있어 이번에는 진행 상황이 저장되지 않습니다.");
const char* const notice_moved_not_saved = tr_mark(
    "저장 파일이 손상되어 따로 보관했습니다. 새 저장 파일을 만들 수 없어 이번에는 진행 상황이 저장되지 "
    "않습니다.");

std::string errmsg(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs SQL without results; false with the message on failure.
bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool is_damage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    int prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }
    // Ready for the next use: reset and unbound.
    void clear() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One game a profile: an exclusive lock on PATH.lock, held while the store lives and let go by the
// system when the process ends, however it ends. The lock file is never removed (a removed one
// would let two processes each lock a file of that name).
class ProfileLock {
  public:
    enum class Outcome { Held, InUse, NoLockFile };
    ProfileLock() = default;
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ProfileLock& operator=(ProfileLock&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~ProfileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    Outcome take(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) return Outcome::NoLockFile;  // a folder we cannot write to: nothing is written anyway
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
        ::close(fd_);
        fd_ = -1;
        return Outcome::InUse;
    }

  private:
    int fd_ = -1;
};

// Owns the connection; declared before the statements so that it closes after they are finalized.
struct Connection {
    sqlite3* db;
    explicit Connection(sqlite3* d) : db(d) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(db); }
};

// Reads every row of the profile table into `out`, each as the typed getters would read it.
bool load_values(sqlite3* db, ProfileValues& out, std::string& error) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM profile", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        const int kind = sqlite3_column_int(s, 1);
        const int type = sqlite3_column_type(s, 2);
        ProfileValues::Value v;  // a row of no readable type: present, reads as the fallback
        if (kind == KIND_INT && type == SQLITE_INTEGER) {
            sqlite3_int64 i = sqlite3_column_int64(s, 2);
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                v = static_cast<int>(i);
        } else if (kind == KIND_FLOAT && type == SQLITE_FLOAT) {
            v = static_cast<float>(sqlite3_column_double(s, 2));
        } else if (kind == KIND_FLOAT && type == SQLITE_NULL) {
            v = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        } else if (kind == KIND_TEXT && type == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            v = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        }
        out.set(key, std::move(v));
    }
    if (rc != SQLITE_DONE) error = "reading the values: " + errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// The values live in memory; every set goes to the file first (write-through) and is durable when
// it returns. A set that the file refuses still changes the value in memory, so the running game
// stays consistent, and returns false.
class SqliteProfileStore final : public ProfileStore {
  public:
    SqliteProfileStore(sqlite3* db, std::string path) : connection_(db), db_(db), path_(std::move(path)) {}
    ~SqliteProfileStore() override {
        // An unfinished batch is still the player's progress: keep it.
        if (batch_depth_ > 0 && !sqlite3_get_autocommit(db_)) finish_transaction();
    }

    // Prepares the kept statements and reads the values; false with the message when the file is
    // not usable.
    bool prepare(std::string& error) {
        if (set_.prepare(db_,
                         "INSERT INTO profile(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") !=
                SQLITE_OK ||
            del_.prepare(db_, "DELETE FROM profile WHERE key = ?1") != SQLITE_OK) {
            error = errmsg(db_);
            return false;
        }
        return load_values(db_, values_, error);
    }

    // Writes one page and commits it, as every set will: false with the message when the file,
    // its folder or the disk refuses (a read-only file or folder, a full disk, a lock held).
    bool can_write(std::string& error) {
        if (exec(db_, "BEGIN IMMEDIATE; UPDATE profile_meta SET value = value WHERE name = 'format'; COMMIT;",
                 &error))
            return true;
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        return false;
    }

    void keep_lock(ProfileLock lock) { lock_ = std::move(lock); }

    bool has_key(const std::string& key) override { return values_.has(key); }
    int get_int(const std::string& key, int fallback) override { return values_.get<int>(key, fallback); }
    float get_float(const std::string& key, float fallback) override {
        return values_.get<float>(key, fallback);
    }
    std::string get_string(const std::string& key, const std::string& fallback) override {
        return values_.get<std::string>(key, fallback);
    }

    bool set_int(const std::string& key, int value) override {
        return change(key, value, KIND_INT, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
    }
    bool set_float(const std::string& key, float value) override {
        return change(key, value, KIND_FLOAT,
                      [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
    }
    bool set_string(const std::string& key, const std::string& value) override {
        return change(key, value, KIND_TEXT, [&](sqlite3_stmt* s) {
            return sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        });
    }

    bool delete_key(const std::string& key) override {
        const std::optional<ProfileValues::Value> before = value_of(key);
        values_.erase(key);
        if (batch_depth_ > 0 && !batch_ok_) return false;
        sqlite3_stmt* s = del_.get();
        int rc = bind_key(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        del_.clear();
        return kept(stored(rc == SQLITE_DONE, "could not delete '" + key + "'"), key, before);
    }

    void begin_batch() override {
        if (batch_depth_++ > 0) return;
        before_batch_ = values_;
        batch_ok_ = exec(db_, "BEGIN IMMEDIATE");
        if (!batch_ok_) report("could not start a batch");
    }

    bool commit_batch() override {
        if (batch_depth_ == 0) return true;
        if (--batch_depth_ > 0) return true;
        // A failed write inside the batch may have rolled it back already (disk full, I/O error).
        const bool open = !sqlite3_get_autocommit(db_);
        const bool committed = open && finish_transaction();
        if (committed && batch_ok_) {
            before_batch_ = ProfileValues();
            return true;
        }
        values_ = std::move(before_batch_);  // none of it was stored: none of it is kept
        before_batch_ = ProfileValues();
        report_unsaved_write();
        return false;
    }

  private:
    ProfileLock lock_;  // first: let go after the connection has closed
    std::optional<ProfileValues::Value> value_of(const std::string& key) const {
        const ProfileValues::Value* v = values_.find(key);
        return v ? std::optional<ProfileValues::Value>(*v) : std::nullopt;
    }

    // Sets the value in memory and writes it through; a write the file refused outside a batch
    // puts the value back as it was (a batch puts all of its values back at its commit).
    template <class Bind>
    bool change(const std::string& key, ProfileValues::Value value, Kind kind, Bind&& bind_value) {
        const std::optional<ProfileValues::Value> before = value_of(key);
        values_.set(key, std::move(value));
        return kept(write(key, kind, std::forward<Bind>(bind_value)), key, before);
    }

    bool kept(bool ok, const std::string& key, const std::optional<ProfileValues::Value>& before) {
        if (ok || batch_depth_ > 0) return ok;
        if (before)
            values_.set(key, *before);
        else
            values_.erase(key);
        report_unsaved_write();
        return false;
    }

    template <class Bind>
    bool write(const std::string& key, Kind kind, Bind&& bind_value) {
        // After a failure the batch's transaction may be gone: the rest of it must not reach the
        // file one set at a time.
        if (batch_depth_ > 0 && !batch_ok_) return false;
        sqlite3_stmt* s = set_.get();
        int rc = bind_key(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, kind);
        if (rc == SQLITE_OK) rc = bind_value(s);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        set_.clear();
        return stored(rc == SQLITE_DONE, "could not write '" + key + "'");
    }

    // Inside a batch a failure spoils the whole batch.
    bool stored(bool ok, const std::string& what) {
        if (!ok) {
            report(what);
            if (batch_depth_ > 0) batch_ok_ = false;
        }
        return ok;
    }

    static int bind_key(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    bool finish_transaction() {
        if (exec(db_, "COMMIT")) return true;
        report("could not commit a batch");
        exec(db_, "ROLLBACK");
        return false;
    }

    // The game raises no errors: a failed write is lost for the next launch, returned as false and
    // written to stderr (the first few of them, so that a full disk does not flood it).
    void report(const std::string& what) {
        if (++reports_ > 20) return;
        std::fprintf(stderr, "profile %s: %s: %s%s\n", path_.c_str(), what.c_str(), errmsg(db_).c_str(),
                     reports_ == 20 ? " (further profile errors are not shown)" : "");
    }

    Connection connection_;
    sqlite3* db_;
    std::string path_;
    Statement set_, del_;
    ProfileValues values_;
    ProfileValues before_batch_;  // the values when the outermost batch began
    int batch_depth_ = 0;
    bool batch_ok_ = true;
    int reports_ = 0;
};

// Everything the game puts in a profile's schema: its two tables and the services' one.
struct SchemaEntry {
    const char* type;
    const char* name;
    const char* sql;
};
constexpr SchemaEntry our_schema[] = {
    {"table", "profile_meta",
     "CREATE TABLE profile_meta (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID"},
    {"table", "profile",
     "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"},
    {"table", "service_state", "CREATE TABLE service_state(key TEXT PRIMARY KEY, value TEXT NOT NULL)"},
    {"index", "sqlite_autoindex_service_state_1", ""},
};

// What the existing file turned out to be.
enum class Verdict { Profile, Empty, Damaged, Foreign, Newer, Unavailable };

struct Inspection {
    Verdict verdict = Verdict::Unavailable;
    std::string why;  // English, for the detail
};

// One integer or text result of a query; the return code of the step or prepare.
int query_value(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = t ? t : "";
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) rc = sqlite3_errcode(db);
    sqlite3_finalize(s);
    return rc;
}

Inspection inspect(sqlite3* db) {
    auto failed = [&](int rc, const std::string& step) {
        Inspection i;
        i.verdict = is_damage(rc) ? Verdict::Damaged : Verdict::Unavailable;
        i.why = step + ": " + errmsg(db);
        return i;
    };
    std::string value;
    int rc = query_value(db, "PRAGMA application_id", value);
    if (rc != SQLITE_ROW) return failed(rc, "reading the header");
    if (std::atoll(value.c_str()) != app_id) {
        std::string tables;
        rc = query_value(db, "SELECT count(*) FROM sqlite_schema", tables);
        if (rc != SQLITE_ROW) return failed(rc, "reading the schema");
        // A database with nothing in it holds nothing to lose: it becomes the profile.
        if (value == "0" && tables == "0") return {Verdict::Empty, ""};
        return {Verdict::Foreign, "its application id is " + value + ", not Rimguard's"};
    }
    rc = query_value(db, "PRAGMA integrity_check", value);
    if (rc != SQLITE_ROW) return failed(rc, "checking integrity");
    if (value != "ok") return {Verdict::Damaged, "integrity check: " + value};
    rc = query_value(db, "SELECT value FROM profile_meta WHERE name = 'format'", value);
    if (rc != SQLITE_ROW)
        return {Verdict::Damaged, "no profile format mark" + (rc == SQLITE_DONE ? "" : ": " + errmsg(db))};
    if (value != format_name)
        return {Verdict::Foreign, "format '" + value + "' is not '" + format_name + "'"};
    rc = query_value(db, "SELECT value FROM profile_meta WHERE name = 'version'", value);
    if (rc != SQLITE_ROW) return {Verdict::Damaged, "no profile version"};
    long long version = std::atoll(value.c_str());
    if (version > schema_version)
        return {Verdict::Newer,
                "profile version " + value + " is newer than " + std::to_string(schema_version)};
    if (version < 1) return {Verdict::Damaged, "bad profile version '" + value + "'"};
    // Nothing in the schema but what the game makes: a trigger or a view of a crafted file would
    // run with every write the game makes.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, coalesce(sql, '') FROM sqlite_schema", -1, &st, nullptr);
    std::string stranger;
    while (rc == SQLITE_OK && stranger.empty() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        auto text = [&](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return std::string(t ? t : "");
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        bool ours = false;
        for (const SchemaEntry& e : our_schema)
            ours = ours || (type == e.type && name == e.name && sql == e.sql);
        if (!ours) stranger = type + " '" + name + "'";
    }
    sqlite3_finalize(st);
    if (!stranger.empty())
        return {Verdict::Foreign, "its schema holds " + stranger + ", which the game does not make"};
    if (rc != SQLITE_DONE) return failed(rc, "reading the schema");
    return {Verdict::Profile, ""};
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Inspects a copy of the file (and of its -wal) in a folder of its own, so that nothing SQLite
// does while it looks (replaying a journal, checkpointing it at the close) reaches the file
// itself: a file that is kept aside or left untouched keeps the bytes it was found with.
Inspection inspect_copy(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {Verdict::Unavailable, "it is not a regular file"};
    // In the temporary folder, else beside the profile.
    std::string folder;
    if (const fs::path temp = fs::temp_directory_path(ec); !ec)
        folder = (temp / "rimguard-inspect-XXXXXX").string();
    if (folder.empty() || !::mkdtemp(folder.data())) {
        folder = path + ".inspect-XXXXXX";
        if (!::mkdtemp(folder.data()))
            return {Verdict::Unavailable,
                    "no folder for a copy to inspect: " + std::string(std::strerror(errno))};
    }
    const std::string copy = folder + "/profile.db";
    Inspection seen;
    fs::copy_file(path, copy, ec);
    if (!ec && exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
    sqlite3* db = nullptr;
    if (ec) {
        seen = {Verdict::Unavailable, "reading it: " + ec.message()};
    } else if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        seen = inspect(db);
    } else {
        seen = {Verdict::Unavailable, "opening: " + errmsg(db)};
    }
    sqlite3_close(db);
    fs::remove_all(folder, ec);
    return seen;
}

bool configure(sqlite3* db, std::string& error) {
    sqlite3_busy_timeout(db, 3000);
    std::string mode;
    if (query_value(db, "PRAGMA journal_mode = WAL", mode) != SQLITE_ROW) return error = errmsg(db), false;
    if (mode != "wal") return error = "the journal cannot be switched to WAL (got '" + mode + "')", false;
    return exec(db, "PRAGMA synchronous = FULL", &error);
}

bool create_schema(sqlite3* db, std::string& error) {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + our_schema[0].sql +
                            ";INSERT INTO profile_meta(name, value) VALUES ('format', '" + format_name +
                            "'), ('version', '" + std::to_string(schema_version) + "');" + our_schema[1].sql +
                            ";PRAGMA application_id = " + std::to_string(app_id) +
                            ";"
                            "COMMIT;";
    if (exec(db, sql.c_str(), &error)) return true;
    exec(db, "ROLLBACK");
    return false;
}

// Opens `path` as a store: an existing profile (`fresh` false) or a new one (`fresh` true).
std::unique_ptr<SqliteProfileStore> open_store(const std::string& path, bool fresh, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (fresh ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteProfileStore>(db, path);
    if (!configure(db, error)) return nullptr;
    if (fresh && !create_schema(db, error)) return nullptr;
    if (!store->prepare(error)) return nullptr;
    return store;
}

// `path` as an SQLite URI that opens the file read-only without its journal files (for a folder
// where they cannot be made): reads what the last clean close left in the file.
std::string immutable_uri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?immutable=1";
}

// The values of a Rimguard profile that cannot be written, read without writing anything; false
// when it cannot be read either, or is not a healthy profile.
bool read_copy(const std::string& path, ProfileValues& out, std::string& error) {
    for (bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        const std::string name = immutable ? immutable_uri(path) : path;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_busy_timeout(db, 3000);
            Inspection seen = inspect(db);
            ok = seen.verdict == Verdict::Profile;
            if (!ok) error = seen.why;
        } else {
            error = errmsg(db);
        }
        ProfileValues values;
        if (ok) ok = load_values(db, values, error);
        sqlite3_close(db);
        if (ok) {
            out = std::move(values);
            return true;
        }
    }
    return false;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the file and its -wal and -shm to a name that is free for all three; the new name of
// the main file, or empty with `error` set.
std::string move_aside(const std::string& path, std::string& error) {
    const std::string base = path + ".damaged-" + timestamp();
    std::string target;
    for (int n = 1; n < 1000 && target.empty(); ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (!exists(candidate) && !exists(candidate + "-wal") && !exists(candidate + "-shm"))
            target = candidate;
    }
    if (target.empty()) return error = "no free name next to " + base, "";
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return error = "could not rename " + path + " to " + target + ": " + ec.message(), "";
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!exists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec)
            std::fprintf(stderr, "profile: could not move %s%s aside: %s\n", path.c_str(), suffix,
                         ec.message().c_str());
    }
    return target;
}

OpenedProfile memory_fallback(const char* notice, std::string detail) {
    OpenedProfile out;
    out.store = make_memory_profile_store();
    out.notice = notice;
    out.detail = std::move(detail) + "; progress is kept in memory only for this run";
    return out;
}

// A profile that can be read but not written: played from a copy of its values in memory, the
// file left as it is. `had_journal` tells whether the -wal and -shm files were there before this
// launch opened the file: those that the attempts made, empty, are taken away again.
OpenedProfile read_only_copy(const std::string& path, const std::string& why, const bool (&had_journal)[2]) {
    ProfileValues values;
    std::string error;
    const bool read = read_copy(path, values, error);
    std::error_code ec;
    if (!had_journal[0] && fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) == 0 &&
        !ec) {
        fs::remove(path + "-wal", ec);
        if (!had_journal[1]) fs::remove(path + "-shm", ec);
    }
    if (!read)
        return memory_fallback(notice_not_saved, "cannot open the profile " + path + " (" + why +
                                                     "; reading it: " + printable(error) +
                                                     "); left it untouched");
    OpenedProfile out =
        memory_fallback(notice_read_only, "cannot write the profile " + path + " (" + why +
                                              "); left it untouched and play on a copy of its values");
    out.store = make_memory_profile_store(std::move(values));
    return out;
}

// open_sqlite_profile, once the lock is held (or cannot be made).
OpenedProfile open_locked(const std::string& path) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec)
            return memory_fallback(
                notice_folder, "cannot create the profile folder " + parent.string() + ": " + ec.message());
    }

    std::string error;
    bool fresh = !exists(path);
    // A pipe or a device would block or never end the reads: left alone, like a folder.
    if (!fresh && !fs::is_regular_file(path, ec))
        return memory_fallback(notice_not_saved,
                               "the profile " + path + " is not a regular file; left it alone");
    if (!fresh && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec &&
        !exists(path + "-wal")) {
        // Created but never written (a first launch that stopped early): nothing to keep.
        fs::remove(path, ec);
        fresh = true;
    }

    OpenedProfile out;
    if (!fresh) {
        const bool had_journal[2] = {exists(path + "-wal"), exists(path + "-shm")};
        Inspection seen = inspect_copy(path);
        seen.why = printable(seen.why);  // it may quote the file's own bytes

        switch (seen.verdict) {
            case Verdict::Empty: {
                out.store = open_store(path, true, error);
                if (!out.store)
                    return memory_fallback(notice_folder, "cannot set up the profile " + path + ": " + error);
                return out;
            }
            case Verdict::Profile: {
                std::unique_ptr<SqliteProfileStore> store = open_store(path, false, error);
                // A profile that every set would fail to write is noticed now, not lost in silence.
                if (!store || !store->can_write(error)) {
                    store.reset();
                    return read_only_copy(path, error, had_journal);
                }
                out.store = std::move(store);
                return out;
            }
            case Verdict::Newer:
                return memory_fallback(notice_newer, "left the profile " + path + " untouched: " + seen.why);
            case Verdict::Unavailable:
                // Maybe only its folder refuses the journal files; the file itself may still be read.
                return read_only_copy(path, seen.why, had_journal);
            case Verdict::Damaged:
            case Verdict::Foreign: {
                const bool damaged = seen.verdict == Verdict::Damaged;
                const std::string what = damaged ? "is damaged" : "is not a Rimguard profile";
                out.moved_to = move_aside(path, error);
                if (out.moved_to.empty())
                    return memory_fallback(notice_not_saved, "the profile " + path + " " + what + " (" +
                                                                 seen.why +
                                                                 ") and could not be moved aside: " + error);
                out.notice = damaged ? notice_damaged : notice_foreign;
                out.detail = "the profile " + path + " " + what + " (" + seen.why + "); moved it to " +
                             out.moved_to + " and started a new profile at " + path;
                break;
            }
        }
    }

    out.store = open_store(path, true, error);
    if (!out.store) {
        std::string moved = std::move(out.moved_to);
        std::string was = out.detail;
        OpenedProfile fb = memory_fallback(
            moved.empty() ? notice_folder : notice_moved_not_saved,
            (was.empty() ? "" : was + "; ") + "cannot create a profile at " + path + ": " + error);
        fb.moved_to = std::move(moved);
        // A half-made file is ours and empty: do not leave it for the next launch to call damaged.
        fs::remove(path, ec);
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
        return fb;
    }
    return out;
}

}  // namespace

OpenedProfile open_sqlite_profile(const std::string& path) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // for the lock file; errors come below
    ProfileLock lock;
    if (lock.take(path) == ProfileLock::Outcome::InUse)
        return memory_fallback(notice_in_use, "the profile " + path +
                                                  " is in use by another copy of the game (" + path +
                                                  ".lock is locked); left it alone");
    OpenedProfile out = open_locked(path);
    if (auto* store = dynamic_cast<SqliteProfileStore*>(out.store.get())) {
        store->keep_lock(std::move(lock));
        out.on_file = true;
    }
    return out;
}

}  // namespace platform
