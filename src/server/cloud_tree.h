// The JSON tree of the cloud server, kept in a document store: SQLite (a file, the default) or
// PostgreSQL (a "postgresql://" address, for several server processes on several machines). A
// PUT stores a whole subtree as one document at its path; a GET returns the subtree at a path,
// assembled from the document that holds it or from the documents below it, read by one
// statement. Every write is one transaction, on disk before put() returns.
// - Invariant: no document lies inside another (a PUT into an existing document edits that
//   document; a PUT above existing documents replaces them all).
// - Paths are segment lists already checked by platform::split_cloud_path.
// - Entity tags: the tag of a subtree is a digest of its JSON text ("null" for none), so two
//   equal subtrees have equal tags. A conditional put compares the tag inside its transaction,
//   under a lock on the record's unit, so it holds across processes sharing the store.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cloud {

using Path = std::vector<std::string>;

// The primitives a document store gives the tree (one connection; not shared between threads).
class DocStore {
  public:
    using Row = std::pair<std::string, std::string>;  // path, JSON text
    virtual ~DocStore() = default;
    // A write transaction, serialised with every other one on `unit` (a path prefix).
    virtual bool begin(const std::string& unit, std::string& error) = 0;
    virtual bool commit(std::string& error) = 0;
    virtual void rollback() = 0;
    // In one statement: the documents at any of `exact`, and those strictly below `below`.
    virtual bool load(const std::vector<std::string>& exact, const std::string& below, std::vector<Row>& rows,
                      std::string& error) = 0;
    // Removes the document at `path` and, with `subtree`, every document below it.
    virtual bool erase(const std::string& path, bool subtree, std::string& error) = 0;
    virtual bool upsert(const std::string& path, const std::string& body, std::string& error) = 0;
};

// When a put may replace what is there.
struct Condition {
    enum class Kind { Always, IfMatch, IfAbsent } kind = Kind::Always;
    std::string etag;  // for IfMatch, as the server answered it (quoted)
};

enum class PutOutcome { Stored, Mismatch, Failed };

class CloudTree {
  public:
    // A SQLite file (created when missing; a file that is not a cloud database is refused) or a
    // "postgresql://" / "postgres://" address. Null with a message when it cannot be used.
    static std::unique_ptr<CloudTree> open(const std::string& where, std::string& error);
    ~CloudTree();
    CloudTree(const CloudTree&) = delete;
    CloudTree& operator=(const CloudTree&) = delete;

    // The subtree at `path`, or null when there is none. False when the store failed.
    bool get(const Path& path, nlohmann::ordered_json& out, std::string& error);
    bool get(const Path& path, nlohmann::ordered_json& out, std::string& etag, std::string& error);
    // Replaces the subtree at `path` by `value` (null removes it). True once it is on disk.
    bool put(const Path& path, const nlohmann::ordered_json& value, std::string& error);
    // The same under a condition; on Mismatch `current` and `etag` hold what is there, on Stored
    // `etag` is the new tag.
    PutOutcome put(const Path& path, const nlohmann::ordered_json& value, const Condition& condition,
                   nlohmann::ordered_json& current, std::string& etag, std::string& error);

    // The tag of a value.
    static std::string etag_of(const nlohmann::ordered_json& value);

  private:
    struct Pool;
    explicit CloudTree(std::unique_ptr<Pool> pool);
    std::unique_ptr<Pool> pool_;
};

// True when every member name in `value` is a valid path segment and it nests at most `depth_max` deep.
bool is_tree_json(const nlohmann::ordered_json& value, size_t depth_max);

// The stores (sqlite_docs.cpp, postgres_docs.cpp): a connection each, null with a message.
std::unique_ptr<DocStore> open_sqlite_docs(const std::string& file, bool create, std::string& error);
std::unique_ptr<DocStore> open_postgres_docs(const std::string& address, std::string& error);

}  // namespace cloud
