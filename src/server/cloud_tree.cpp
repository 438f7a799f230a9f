// The cloud server's tree on SQLite: one table of documents keyed by their path.
#include "server/cloud_tree.h"

#include <sqlite3.h>

#include "platform/cloud_path.h"

namespace cloud {
namespace {

using json = nlohmann::ordered_json;

// Stores a JSON tree in one SQLite table, where a row holds a whole subtree under its slash-joined
// path. Reads and writes both start with find_holder, which looks for a row at the path or above
// it; if there is one, the work goes on inside that document, otherwise on the range of rows below
// the path. put() clears what it replaces, so no row lies inside another, and get() relies on
// that. Both hold the same mutex throughout, and put() runs as one transaction that ends in COMMIT
// or ROLLBACK.
std::string join(const Path& path, size_t n) {
    std::string s;
    for (size_t i = 0; i < n && i < path.size(); ++i) {
        if (i) s += '/';
        s += path[i];
    }
    return s;
}

// Owns a prepared statement for one use.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
    void bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as base + "/"
        // may be gone before the step.
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
};

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// The child of `node` named `seg`: a member of an object, or an element of an array by its index.
const json* child(const json& node, const std::string& seg) {
    if (node.is_object()) {
        auto it = node.find(seg);
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array() && seg.size() <= 4 && seg.find_first_not_of("0123456789") == std::string::npos) {
        size_t i = std::stoul(seg);
        return i < node.size() ? &node[i] : nullptr;
    }
    return nullptr;
}

// Sets (or, for null, erases) the value at `rel` inside `doc`, making objects on the way.
void set_inside(json& doc, const Path& rel, size_t at, const json& value) {
    if (at == rel.size()) {
        doc = value;
        return;
    }
    if (doc.is_array()) {  // an array edited by element becomes a node with children "0", "1", ...
        json obj = json::object();
        for (size_t i = 0; i < doc.size(); ++i) obj[std::to_string(i)] = doc[i];
        doc = std::move(obj);
    }
    if (!doc.is_object()) doc = json::object();
    const std::string& seg = rel[at];
    if (at + 1 == rel.size() && value.is_null()) {
        doc.erase(seg);
        return;
    }
    set_inside(doc[seg], rel, at + 1, value);
    // Removal climbs back up: erasing a/b from {"a":{"b":1}} empties a, which is then erased too,
    // leaving {} whose row put() deletes.
    if (doc[seg].is_null() || (doc[seg].is_object() && doc[seg].empty())) doc.erase(seg);
}

}  // namespace

// Scalars cost no depth, so {"a":{"b":1}} passes with depth_max 2 and fails with 1. Keys are read
// only for objects because key() throws on an array's iterator.
bool is_tree_json(const json& value, size_t depth_max) {
    if (value.is_object() || value.is_array()) {
        if (depth_max == 0) return false;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (value.is_object() && !platform::is_cloud_segment(it.key())) return false;
            if (!is_tree_json(*it, depth_max - 1)) return false;
        }
    }
    return true;
}

std::unique_ptr<CloudTree> CloudTree::open(const std::string& file, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // From here the tree owns db, so the early return below closes it through the destructor.
    std::unique_ptr<CloudTree> tree(new CloudTree(db));
    std::string why;
    // SQLite reads the file only when it is first used, so a file that is not a database is
    // noticed at these statements rather than at the open.
    if (!exec(db, "PRAGMA journal_mode=WAL", why) || !exec(db, "PRAGMA synchronous=FULL", why) ||
        !exec(db, "CREATE TABLE IF NOT EXISTS cloud_docs(path TEXT PRIMARY KEY, body TEXT NOT NULL)", why)) {
        error = file + " is not a usable cloud database: " + why;
        return nullptr;
    }
    return tree;
}

CloudTree::~CloudTree() {
    sqlite3_close(db_);
}

// Tries the prefixes from the top: for A/B/C it asks for "A", "A/B" and "A/B/C" and stops at the
// first row. Finding no row is still a success, with found left false; only a database error
// returns false.
bool CloudTree::find_holder(const Path& path, std::string& holder_path, size_t& holder_depth, json& doc,
                            bool& found, std::string& error) {
    found = false;
    Stmt q(db_, "SELECT body FROM cloud_docs WHERE path = ?1");
    if (!q) return error = sqlite3_errmsg(db_), false;
    for (size_t depth = 1; depth <= path.size(); ++depth) {
        std::string p = join(path, depth);
        sqlite3_reset(q.s);
        q.bind(1, p);
        int rc = sqlite3_step(q.s);
        if (rc == SQLITE_ROW) {
            const char* body = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            doc = json::parse(body ? body : "null", nullptr, false);
            if (doc.is_discarded()) doc = nullptr;
            holder_path = p;
            holder_depth = depth;
            found = true;
            return true;
        }
        if (rc != SQLITE_DONE) return error = sqlite3_errmsg(db_), false;
    }
    return true;
}

bool CloudTree::get(const Path& path, json& out, std::string& error) {
    std::lock_guard lock(mutex_);
    out = nullptr;
    std::string holder;
    size_t depth = 0;
    json doc;
    bool found = false;
    if (!find_holder(path, holder, depth, doc, found, error)) return false;
    if (found) {
        const json* at = &doc;
        for (size_t i = depth; i < path.size() && at; ++i) at = child(*at, path[i]);
        if (at) out = *at;
        return true;
    }
    // The documents below: "A/B/" < path < "A/B0" ('0' follows '/').
    std::string base = join(path, path.size());
    // For base "A/B" the range takes in "A/B/C" but neither "A/B" itself nor "A/BC", since 'C'
    // sorts after '/' and '0'.
    Stmt q(db_, "SELECT path, body FROM cloud_docs WHERE path > ?1 AND path < ?2");
    if (!q) return error = sqlite3_errmsg(db_), false;
    q.bind(1, base + "/");
    q.bind(2, base + "0");
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        std::string p = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
        const char* body = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1));
        json value = json::parse(body ? body : "null", nullptr, false);
        if (value.is_discarded()) continue;
        Path rel;
        // Drops the base and its slash, so "A/B/C/D" read at A/B lands at C/D of the result.
        if (!platform::split_cloud_path(std::string_view(p).substr(base.size() + 1), rel)) continue;
        set_inside(out, rel, 0, value);
    }
    if (rc != SQLITE_DONE) return error = sqlite3_errmsg(db_), false;
    return true;
}

bool CloudTree::put(const Path& path, const json& value, std::string& error) {
    std::lock_guard lock(mutex_);
    // Takes the write lock before find_holder reads, so no other connection can change the rows
    // between that read and the write.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    // The reason is taken by value, so an sqlite3_errmsg text is copied before the ROLLBACK can
    // overwrite it; the rollback's own error is dropped to keep the first cause.
    auto fail = [&](std::string why) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        error = std::move(why);
        return false;
    };
    std::string holder;
    size_t depth = 0;
    json doc;
    bool found = false;
    if (!find_holder(path, holder, depth, doc, found, error)) return fail(error);
    // A holder above the path is edited and rewritten whole; a row exactly at the path is replaced
    // in the other branch.
    if (found && depth < path.size()) {
        Path rel(path.begin() + static_cast<long>(depth), path.end());
        set_inside(doc, rel, 0, value);
    } else {
        // Replace the document at the path and every document below it.
        std::string base = join(path, path.size());
        Stmt del(db_, "DELETE FROM cloud_docs WHERE path = ?1 OR (path > ?2 AND path < ?3)");
        if (!del) return fail(sqlite3_errmsg(db_));
        del.bind(1, base);
        del.bind(2, base + "/");
        del.bind(3, base + "0");
        if (sqlite3_step(del.s) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
        holder = base;
        doc = value;
    }
    if (doc.is_null() || ((doc.is_object() || doc.is_array()) && doc.empty())) {
        Stmt del(db_, "DELETE FROM cloud_docs WHERE path = ?1");
        if (!del) return fail(sqlite3_errmsg(db_));
        del.bind(1, holder);
        if (sqlite3_step(del.s) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    } else {
        Stmt ins(db_,
                 "INSERT INTO cloud_docs(path, body) VALUES(?1, ?2) ON CONFLICT(path) DO UPDATE SET body = "
                 "excluded.body");
        if (!ins) return fail(sqlite3_errmsg(db_));
        ins.bind(1, holder);
        ins.bind(2, doc.dump());
        if (sqlite3_step(ins.s) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    }
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused, so
    // this failure rolls back too.
    if (!exec(db_, "COMMIT", error)) return fail(error);
    return true;
}

}  // namespace cloud
