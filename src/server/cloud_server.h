// The HTTP face of the cloud server: the JSON-tree REST form over a CloudTree.
//   GET  /A/B/C.json   the subtree at A/B/C, or null
//   PUT  /A/B/C.json   replaces it with the JSON body (null removes it); answers the stored value
//   DELETE /A/B/C.json removes it
// Paths outside that form, a percent sign, a member name that is not a path segment, JSON that
// does not parse or nests too deep, and bodies over the bound are refused before anything is
// stored. With a token, every request must carry "Authorization: Bearer TOKEN".
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cloud {

class CloudTree;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765;                              // 0: any free port
    std::string token;                            // empty: no token asked
    size_t body_max = 64 * 1024;                  // bytes
    std::function<void(const std::string&)> log;  // one line a request; never holds the token
};

class CloudServer {
  public:
    CloudServer(CloudTree& tree, ServerOptions options);
    ~CloudServer();
    // Binds the socket; the port bound (> 0), or -1 with a message.
    int bind(std::string& error);
    // Serves until stop(); returns at once if bind() failed.
    void serve();
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cloud
