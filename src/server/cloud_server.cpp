// Routes of the cloud server on cpp-httplib.
#include "server/cloud_server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/cloud_path.h"
#include "server/cloud_tree.h"

namespace cloud {
namespace {

using json = nlohmann::ordered_json;

// Serves a JSON tree over HTTP, where the request path names the record: GET reads it, PUT
// replaces it, and DELETE stores null through the same put. Catch-all routes lead to Impl::handle,
// which checks the token, then the path, then the body before it touches the tree. The owner
// constructs the server, calls bind, then serve, which blocks until stop is called from elsewhere.
constexpr size_t kJsonDepthMax = 16;

// "/A/B/C.json" (query allowed, ignored) into segments; false for anything else.
bool parse_target(const std::string& target, Path& path) {
    std::string_view t = target;
    size_t q = t.find('?');
    if (q != std::string_view::npos) t = t.substr(0, q);
    constexpr std::string_view suffix = ".json";
    // The length test comes first because front() and the subtraction rely on it.
    if (t.size() < 1 + suffix.size() || t.front() != '/' || t.substr(t.size() - suffix.size()) != suffix)
        return false;
    // "/A/B.json?x=1" is cut to 9 characters above, and the 3 from index 1 leave "A/B".
    t = t.substr(1, t.size() - 1 - suffix.size());
    return platform::split_cloud_path(t, path);
}

// Same time for every wrong token of the same length.
bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // A differing byte sets bits that later bytes cannot clear, so the loop needs no early exit.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void reply_error(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(json{{"error", why}}.dump(), "application/json");
}

}  // namespace

struct CloudServer::Impl {
    // Held by reference: the tree must outlive the server.
    CloudTree& tree;
    ServerOptions options;
    httplib::Server http;
    int port = -1;

    Impl(CloudTree& t, ServerOptions o) : tree(t), options(std::move(o)) {}

    bool authorised(const httplib::Request& req) const {
        // An empty token turns the check off. Otherwise the header must match exactly, and a
        // missing one reads as an empty string and fails.
        if (options.token.empty()) return true;
        return same_secret(req.get_header_value("Authorization"), "Bearer " + options.token);
    }

    // httplib calls this from worker threads, so several requests can run at once; they share the
    // options and the tree, and the rest is local.
    void handle(const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req)) return reply_error(res, 401, "token required");
        Path path;
        if (!parse_target(req.target, path)) return reply_error(res, 404, "not a record path");
        std::string error;
        if (req.method == "GET") {
            json value;
            if (!tree.get(path, value, error)) return reply_error(res, 500, "storage failed");
            res.set_content(value.dump(), "application/json");
            return;
        }
        json value = nullptr;
        if (req.method == "PUT") {
            int depth_seen = 0;
            json::parser_callback_t limit = [&](int depth, json::parse_event_t, json&) {
                depth_seen = std::max(depth_seen, depth);
                return depth <= static_cast<int>(kJsonDepthMax);
            };
            // A depth over the bound makes the callback drop values; catch it by the depth seen.
            value = json::parse(req.body, limit, false);
            // Dropped values alone would leave a body with parts missing, so the whole request is
            // refused. A number inside 16 nested arrays is seen at depth 16 and kept; inside 17 it
            // is refused. With exceptions off, malformed or empty text comes back as discarded.
            if (value.is_discarded() || depth_seen > static_cast<int>(kJsonDepthMax))
                return reply_error(res, 400, "body is not JSON");
            if (!is_tree_json(value, kJsonDepthMax))
                return reply_error(res, 400, "member names must be letters, digits, - or _");
        }
        if (!tree.put(path, value, error)) return reply_error(res, 500, "storage failed");
        res.set_content(value.dump(), "application/json");
    }
};

CloudServer::CloudServer(CloudTree& tree, ServerOptions options)
    : impl_(std::make_unique<Impl>(tree, std::move(options))) {
    Impl& s = *impl_;
    s.http.set_payload_max_length(s.options.body_max);
    s.http.set_tcp_nodelay(true);  // headers and body leave at once, not a delayed-ack later
    s.http.set_read_timeout(10, 0);
    s.http.set_write_timeout(10, 0);
    // The capture refers to the Impl on the heap, so it stays valid after the constructor returns.
    auto route = [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); };
    s.http.Get(".*", route);
    s.http.Put(".*", route);
    s.http.Delete(".*", route);
    if (s.options.log) {
        s.http.set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
            // The path without its query; the Authorization header is never written.
            std::string t = req.target.substr(0, req.target.find('?'));
            if (t.size() > 200) t = t.substr(0, 200) + "...";
            s.options.log(req.method + " " + t + " " + std::to_string(res.status));
        });
    }
}

CloudServer::~CloudServer() {
    stop();
}

// Port 0 lets the system choose a free port, and the result is the real one. On failure the result
// is -1 and error is filled.
int CloudServer::bind(std::string& error) {
    Impl& s = *impl_;
    if (s.options.port == 0) {
        s.port = s.http.bind_to_any_port(s.options.host);
    } else {
        s.port = s.http.bind_to_port(s.options.host, s.options.port) ? s.options.port : -1;
    }
    if (s.port <= 0) {
        error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
        s.port = -1;
    }
    return s.port;
}

void CloudServer::serve() {
    // Without a successful bind the port is still -1, and serve returns at once.
    if (impl_->port > 0) impl_->http.listen_after_bind();
}

void CloudServer::stop() {
    if (impl_) impl_->http.stop();
}

}  // namespace cloud
