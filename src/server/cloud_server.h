// The HTTP face of the cloud server: the JSON-tree REST form over a CloudTree, on Boost.Beast
// (event-driven: an idle or slow connection costs a socket and a few kilobytes, never a thread).
//   GET    /USER/KEY/....json   a player's records, or null; the answer carries an ETag
//   PUT    /USER/KEY/....json   replaces them with the JSON body (null removes them); with
//                               If-Match (or If-None-Match: *) only while the records are as
//                               tagged, else 412 with the records there and their ETag
//   DELETE /USER/KEY/....json   removes them
//   GET    /LEADERBOARD/RANK_DAMAGE.json      the damage board, rows named by public ids
//   PUT    /LEADERBOARD/RANK_DAMAGE/KEY.json  {"name", "score"}: the row of KEY, kept under its
//                               public id (answered with the row and "id")
// A request reaches only the records of the key in its path: nothing lists or deletes the tree,
// and the board never shows a key. Paths outside the form, JSON that does not parse or nests too
// deep, and bodies over the bound are refused before anything is stored. With a token, every
// request must carry "Authorization: Bearer TOKEN", checked before a body is read.
// Bounds: header bytes, body bytes (chunked or not), a deadline for each whole request, an idle
// time between requests, and a number of connections. Cross-origin requests are answered (CORS),
// so a page from another origin can use the backup; with a web folder, other GETs serve its files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>  // Asio, included after this header, needs std::exchange

namespace cloud {

class CloudTree;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765;                              // 0: any free port
    std::string token;                            // empty: no token asked
    size_t body_max = 64 * 1024;                  // bytes
    size_t header_max = 16 * 1024;                // bytes of the request line and headers
    int request_timeout_ms = 10000;               // a whole request, from its first byte
    int idle_timeout_ms = 60000;                  // a kept-alive connection waiting for a request
    int connections_max = 10000;                  // further connections are closed at once
    int threads = 4;                              // threads answering requests
    std::string web_dir;                          // a built web game to serve; empty: none
    std::string allow_origin = "*";               // the Access-Control-Allow-Origin answered
    bool stop_on_signals = false;                 // SIGINT / SIGTERM stop the server gracefully
    std::function<void(const std::string&)> log;  // one line a request; never holds the token
};

class CloudServer {
  public:
    CloudServer(CloudTree& tree, ServerOptions options);
    ~CloudServer();
    // Binds the socket (refused when the port is in use); the port bound (> 0), or -1 with a message.
    int bind(std::string& error);
    // Serves until stop(); returns at once if bind() failed.
    void serve();
    // Graceful: no new connections, idle ones closed, requests under way answered (for at most
    // a few seconds). Safe from any thread.
    void stop();
    // The connections open now (sessions the server keeps); safe from any thread.
    int connections() const;

    struct Impl;  // the sessions' view of the server

  private:
    std::unique_ptr<Impl> impl_;
};

// The text of a request target fit for a log line: control and non-ASCII bytes escaped as \xNN,
// the query left out, at most 200 characters.
std::string loggable_target(const std::string& target);

}  // namespace cloud
