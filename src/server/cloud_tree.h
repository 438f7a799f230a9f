// The JSON tree of the cloud server, kept in SQLite. A PUT stores a whole subtree as one document
// at its path; a GET returns the subtree at a path, assembled from the document that holds it or
// from the documents below it. Every write is one transaction, on disk (WAL, synchronous=FULL)
// before put() returns.
// - Invariant: no document lies inside another (a PUT into an existing document edits that
//   document; a PUT above existing documents replaces them all).
// - Paths are segment lists already checked by platform::split_cloud_path.
#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct sqlite3;

namespace cloud {

using Path = std::vector<std::string>;

class CloudTree {
  public:
    // Opens or creates the database file; null with a message when it cannot be used.
    static std::unique_ptr<CloudTree> open(const std::string& file, std::string& error);
    ~CloudTree();
    CloudTree(const CloudTree&) = delete;
    CloudTree& operator=(const CloudTree&) = delete;

    // The subtree at `path`, or null when there is none. False when the database failed.
    bool get(const Path& path, nlohmann::ordered_json& out, std::string& error);
    // Replaces the subtree at `path` by `value` (null removes it). True once it is on disk.
    bool put(const Path& path, const nlohmann::ordered_json& value, std::string& error);

  private:
    explicit CloudTree(sqlite3* db) : db_(db) {}
    bool find_holder(const Path& path, std::string& holder_path, size_t& holder_depth,
                     nlohmann::ordered_json& doc, bool& found, std::string& error);
    sqlite3* db_;
    std::mutex mutex_;  // the server answers on several threads
};

// True when every member name in `value` is a valid path segment and it nests at most `depth_max` deep.
bool is_tree_json(const nlohmann::ordered_json& value, size_t depth_max);

}  // namespace cloud
