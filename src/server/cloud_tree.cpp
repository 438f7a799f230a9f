// The cloud server's tree over a document store: one table of documents keyed by their path.
#include "server/cloud_tree.h"

#include <openssl/evp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/cloud_path.h"

namespace cloud {
namespace {

using json = nlohmann::ordered_json;

constexpr size_t kConnections = 8;  // store connections shared by the server's threads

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

bool empty_value(const json& v) {
    return v.is_null() || ((v.is_object() || v.is_array()) && v.empty());
}

json parse_doc(const std::string& body) {
    json doc = json::parse(body, nullptr, false);
    return doc.is_discarded() ? json() : doc;
}

// What the store holds at and around a path: the document holding it (if any) and the subtree.
struct Found {          // NOLINT(bugprone-exception-escape): its members' moves do not throw
    bool held = false;  // a document at or above the path holds it
    std::string holder;
    size_t depth = 0;  // segments of the holder's path
    json doc;          // the holder's document
    json value;        // the subtree at the path
};

bool find(DocStore& store, const Path& path, Found& f, std::string& error) {
    std::vector<std::string> exact;
    for (size_t depth = 1; depth <= path.size(); ++depth) exact.push_back(join(path, depth));
    const std::string base = exact.back();
    std::vector<DocStore::Row> rows;
    if (!store.load(exact, base, rows, error)) return false;
    for (const auto& [p, body] : rows) {  // by the invariant at most one holder
        if (p.size() > base.size() && p[base.size()] == '/') continue;
        size_t depth = static_cast<size_t>(std::count(p.begin(), p.end(), '/')) + 1;
        if (f.held && depth >= f.depth) continue;
        f.held = true;
        f.holder = p;
        f.depth = depth;
        f.doc = parse_doc(body);
    }
    if (f.held) {
        const json* at = &f.doc;
        for (size_t i = f.depth; i < path.size() && at; ++i) at = child(*at, path[i]);
        if (at) f.value = *at;
        return true;
    }
    for (const auto& [p, body] : rows) {
        Path rel;
        if (!platform::split_cloud_path(std::string_view(p).substr(base.size() + 1), rel)) continue;
        set_inside(f.value, rel, 0, parse_doc(body));
    }
    return true;
}

// The unit a write locks: the record node of a player ("USER/key"), or the path when shorter.
std::string unit_of(const Path& path) {
    return join(path, std::min<size_t>(2, path.size()));
}

}  // namespace

std::string CloudTree::etag_of(const json& value) {
    const std::string text = value.dump();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string tag = "\"";
    for (unsigned int i = 0; i < 16 && i < n; ++i) {
        tag += hex[md[i] >> 4];
        tag += hex[md[i] & 15];
    }
    return tag + "\"";
}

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

// Connections lent to one operation at a time.
struct CloudTree::Pool {
    // SQLite has one writer at a time: writers of this process queue here instead of sleeping
    // in SQLite's busy handler (other processes on the file still wait there).
    bool one_writer = false;
    std::mutex writer;
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::unique_ptr<DocStore>> idle;

    struct Lease {
        Pool& pool;
        std::unique_ptr<DocStore> store;
        ~Lease() {
            {
                std::lock_guard lock(pool.mutex);
                pool.idle.push_back(std::move(store));
            }
            pool.freed.notify_one();
        }
    };
    Lease lease() {
        std::unique_lock lock(mutex);
        freed.wait(lock, [this] { return !idle.empty(); });
        std::unique_ptr<DocStore> store = std::move(idle.back());
        idle.pop_back();
        return Lease{*this, std::move(store)};
    }
};

CloudTree::CloudTree(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}
CloudTree::~CloudTree() = default;

std::unique_ptr<CloudTree> CloudTree::open(const std::string& where, std::string& error) {
    const bool postgres = where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
    auto pool = std::make_unique<Pool>();
    pool->one_writer = !postgres;
    for (size_t i = 0; i < kConnections; ++i) {
        auto store = postgres ? open_postgres_docs(where, error) : open_sqlite_docs(where, i == 0, error);
        if (!store) return nullptr;
        pool->idle.push_back(std::move(store));
    }
    return std::unique_ptr<CloudTree>(new CloudTree(std::move(pool)));
}

bool CloudTree::get(const Path& path, json& out, std::string& error) {
    std::string etag;
    return get(path, out, etag, error);
}

bool CloudTree::get(const Path& path, json& out, std::string& etag, std::string& error) {
    auto lease = pool_->lease();
    Found f;
    if (!find(*lease.store, path, f, error)) return false;
    out = std::move(f.value);
    etag = etag_of(out);
    return true;
}

bool CloudTree::put(const Path& path, const json& value, std::string& error) {
    json current;
    std::string etag;
    return put(path, value, Condition{}, current, etag, error) == PutOutcome::Stored;
}

PutOutcome CloudTree::put(const Path& path, const json& value, const Condition& condition, json& current,
                          std::string& etag, std::string& error) {
    std::unique_lock<std::mutex> writing;
    if (pool_->one_writer) writing = std::unique_lock(pool_->writer);
    auto lease = pool_->lease();
    DocStore& store = *lease.store;
    if (!store.begin(unit_of(path), error)) return PutOutcome::Failed;
    auto fail = [&](std::string why) {
        store.rollback();
        error = std::move(why);
        return PutOutcome::Failed;
    };
    Found f;
    if (!find(store, path, f, error)) return fail(error);
    const bool matches = condition.kind == Condition::Kind::Always ||
                         (condition.kind == Condition::Kind::IfAbsent && f.value.is_null()) ||
                         (condition.kind == Condition::Kind::IfMatch && condition.etag == etag_of(f.value));
    if (!matches) {
        store.rollback();
        etag = etag_of(f.value);
        current = std::move(f.value);
        return PutOutcome::Mismatch;
    }
    std::string holder;
    json doc;
    if (f.held && f.depth < path.size()) {
        holder = f.holder;
        doc = std::move(f.doc);
        set_inside(doc, Path(path.begin() + static_cast<long>(f.depth), path.end()), 0, value);
    } else {
        // Replace the document at the path and every document below it.
        holder = join(path, path.size());
        if (!store.erase(holder, true, error)) return fail(error);
        doc = value;
    }
    bool ok = empty_value(doc) ? store.erase(holder, false, error) : store.upsert(holder, doc.dump(), error);
    if (!ok) return fail(error);
    if (!store.commit(error)) return fail(error);
    current = empty_value(value) ? json() : value;
    etag = etag_of(current);
    return PutOutcome::Stored;
}

}  // namespace cloud
