// The cloud realtime JSON database as the game sees it: raw JSON written at a path, and a value
// read once at a path, both completed on a worker thread (never on the main loop).
// make_http_cloud speaks the JSON-tree REST form over HTTP(S) with libcurl:
//   PUT {address}/{path}.json with the JSON body, GET {address}/{path}.json ("null" when empty).
// Conditional writes, as JSON-tree stores make them: every answer carries the entity tag of the
// record (ETag); put_if sends it back (If-Match) and the server replaces the record only while it
// still holds what that tag names, else answers 412 with the record it holds and its tag.
// - One worker thread runs the requests in order; completion handlers run on it.
// - Timeouts on connecting and on the whole request; TLS peers are verified for https; only
//   http and https, no redirects; answers over the size bound fail.
// - The optional token goes in an Authorization header and is never logged.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct CloudReply {
    bool ok = false;    // transport worked and the status was 2xx
    long status = 0;    // HTTP status, 0 when none arrived
    std::string body;   // the answer, when ok; the record the server holds, when refused (412)
    std::string etag;   // the record's entity tag, when the server gave one
    std::string error;  // plain words for the log when not ok (never holds the token)
    bool refused() const { return status == 412; }
};

using CloudDone = std::function<void(const CloudReply&)>;

class CloudDatabase {
  public:
    virtual ~CloudDatabase() = default;
    // `path` is checked with split_cloud_path; a path outside the form fails without a request.
    virtual void put(const std::string& path, std::string json, CloudDone done) = 0;
    // Writes only while the record is the one `etag` was answered for (If-Match); an empty tag
    // writes only while there is no record (If-None-Match: *). Refused: refused() with the
    // record there in body and etag.
    virtual void put_if(const std::string& path, std::string json, const std::string& etag,
                        CloudDone done) = 0;
    virtual void get(const std::string& path, CloudDone done) = 0;
};

struct CloudConfig {
    std::string address;  // "http://127.0.0.1:8765" or "https://host/base"
    std::string token;    // optional
    long connect_timeout_ms = 3000;
    long request_timeout_ms = 8000;
    size_t reply_max = 256 * 1024;  // bytes
};

// Null with a message when the address is not an http(s) address. The desktop's speaks through
// libcurl on a worker thread; the page's through the browser's fetch.
std::unique_ptr<CloudDatabase> make_http_cloud(const CloudConfig& config, std::string& error);

// The address as the clients use it: trailing slashes dropped; false with a message unless it is
// a plain http:// or https:// address without a query.
bool normalise_cloud_address(std::string& address, std::string& error);

}  // namespace platform
