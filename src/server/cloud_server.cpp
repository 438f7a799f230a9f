// The cloud server on Boost.Beast: sessions, bounds, routes, the web folder and graceful stop.
#include "server/cloud_server.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "platform/cloud_path.h"
#include "server/cloud_tree.h"

namespace cloud {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using json = nlohmann::ordered_json;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

namespace {

// Serves a tree of JSON records over HTTP, and static files when a web folder is set. Each
// accepted connection becomes a Session that loops through waiting, reading a header, checking it,
// reading the body, answering and waiting again, on a strand of its own. The sessions share one
// Impl, which holds the tree, the options, the salt and the stop state. bind() must succeed before
// serve(), which blocks until a stop has drained the connections. Leaderboard rows are stored
// under salted hashes, so the readable board does not show players' keys.
constexpr size_t kJsonDepthMax = 16;
constexpr int kGraceMs = 5000;   // requests under way at a stop get this long to finish
constexpr int kLingerMs = 1000;  // a refused body is read and dropped for this long at most
constexpr size_t kLingerBytes = 1 << 20;
const Path kBoard = {"LEADERBOARD", "RANK_DAMAGE"};
const Path kSalt = {"SERVER", "SALT"};

// "/A/B/C.json" (query allowed, ignored) into segments; false for anything else.
bool parse_target(std::string_view t, Path& path) {
    // The query goes first, since the suffix test looks at the end: "/USER/p1.json?x=1" becomes
    // "/USER/p1.json" and then "USER/p1".
    size_t q = t.find('?');
    if (q != std::string_view::npos) t = t.substr(0, q);
    constexpr std::string_view suffix = ".json";
    // The size test must stay first: front() needs a character, and the suffix offset would wrap
    // round on a shorter target.
    if (t.size() < 1 + suffix.size() || t.front() != '/' || t.substr(t.size() - suffix.size()) != suffix)
        return false;
    t = t.substr(1, t.size() - 1 - suffix.size());
    return platform::split_cloud_path(t, path);
}

// Same time for every wrong token of the same length.
bool same_secret(std::string_view a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered without an early exit; a bit once set in `diff` stays set, so a
    // later match cannot hide an earlier mismatch.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // High half first, so the byte 0x3f gives "3f" and n bytes give 2n digits.
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool is_public_id(const std::string& s) {
    // The shape public_id() makes: "P" and 24 lowercase digits. hide_board_keys() relies on it to
    // tell converted rows from old ones.
    return s.size() == 25 && s[0] == 'P' && s.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
}

// What a request may reach. Players' records by their key, the board and its rows.
enum class Area { None, Records, Board, BoardRow };

Area area_of(const Path& p) {
    // At least two segments are needed, so "USER" alone, which would name all players at once,
    // falls to None. So does the salt's path.
    if (p.size() >= 2 && p[0] == "USER") return Area::Records;
    if (p.size() >= 2 && p[0] == kBoard[0] && p[1] == kBoard[1])
        return p.size() == 2 ? Area::Board : Area::BoardRow;
    return Area::None;
}

std::string content_type_of(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // extension() gives the last suffix with its dot, so "app.min.js" is found as ".js". The
    // comparison minds case: ".PNG" gets the general type at the end.
    const std::string ext = file.extension().string();
    for (const auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

// The file a web path names inside `root` (already canonical), or empty: only plain segments
// (no "..", no hidden names, no percent escapes or backslashes), and never outside the folder
// through a link.
std::filesystem::path web_file(const std::filesystem::path& root, std::string_view target) {
    size_t q = target.find_first_of("?#");
    if (q != std::string_view::npos) target = target.substr(0, q);
    if (target.empty() || target.front() != '/') return {};
    std::filesystem::path file = root;
    std::string_view rest = target.substr(1);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        // An empty segment means a doubled slash; the leading dot covers "..", "." and hidden
        // names in one test.
        if (seg.empty() || seg.front() == '.') return {};
        for (char c : seg) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
            if (!ok) return {};
        }
        file /= std::string(seg);
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
        // A trailing slash asks for the folder's page: "/play/" becomes play/index.html. "/play"
        // without it names the folder itself and fails the regular file test below.
        if (rest.empty()) file /= "index.html";
    }
    if (file == root) file /= "index.html";
    std::error_code ec;
    // canonical() resolves links and fails on a missing file, so the comparison that follows sees
    // the file's real place.
    std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return {};
    // Paths are compared by component, not by character: with the root /srv/web, a file under
    // /srv/web2 differs at the last component and is refused.
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) return {};
    return real;
}

}  // namespace

// Gives a target in printable ASCII without its query, so a line break in it cannot split a log
// line. The backslash is escaped too, which keeps escapes unambiguous: a newline reads \x0a and a
// real backslash \x5c.
std::string loggable_target(const std::string& target) {
    std::string t = target.substr(0, target.find('?'));
    std::string out;
    for (unsigned char c : t) {
        // Tested before each character, so an escape begun at 199 may end at 203, and the dots
        // bring the longest result to 206.
        if (out.size() >= 200) {
            out += "...";
            break;
        }
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Session;

// Owned by the CloudServer alone; handlers reach it by a plain pointer (it outlives its
// io_context's handlers, which the io_context destroys first when it goes, sessions with them).
struct CloudServer::Impl {
    // Held by reference: the tree must outlive the server.
    CloudTree& tree;
    ServerOptions options;
    std::filesystem::path web_root;
    std::string salt;
    // Stays -1 until bind() succeeds; serve() and stop() read it to know whether there is a
    // listener.
    int port = -1;
    std::atomic<bool> stopping{false};
    // Counts living Session objects. accept() holds it against the bound, and a stop is finished
    // when it reaches zero.
    std::atomic<int> connections{0};
    // Guards `sessions`, since a session's destructor may run on any of the pool's threads.
    std::mutex sessions_mutex;
    std::set<Session*> sessions;  // live ones, each removed by its destructor
    std::chrono::steady_clock::time_point stop_at;
    net::io_context ioc;  // after what sessions touch as they go, so it is destroyed before it
    // The listening socket, the stop's timer and the signals, used on one strand.
    net::strand<net::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    std::optional<net::signal_set> signals;
    net::steady_timer grace;

    // Members are built in the order they are declared, so `options` is ready when `ioc` reads the
    // thread count, and the strand exists before the acceptor and the timer that run on it.
    Impl(CloudTree& t, ServerOptions o)
        : tree(t),
          options(std::move(o)),
          ioc(std::max(1, options.threads)),
          strand(net::make_strand(ioc)),
          acceptor(strand),
          grace(strand) {}

    // Sessions on different threads may log at the same moment, so with more than one thread the
    // callback must accept concurrent calls.
    void log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    // The per-server secret that public ids are made with, kept in the tree (out of any
    // request's reach) so every process on a shared store makes the same ids.
    bool load_salt(std::string& error) {
        unsigned char bytes[16];
        RAND_bytes(bytes, sizeof bytes);
        json fresh = hex(bytes, sizeof bytes), current;
        std::string etag;
        // A fresh salt is offered at each start but stored only where none exists. An existing one
        // makes the put end in an outcome other than Failed, and the read below fetches it.
        // Reading back also makes two processes that start together agree on the one that won.
        if (tree.put(kSalt, fresh, Condition{Condition::Kind::IfAbsent, {}}, current, etag, error) ==
            PutOutcome::Failed)
            return false;
        json value;
        if (!tree.get(kSalt, value, error)) return false;
        // A damaged salt stops the start and is not replaced: a new one would change the public
        // ids and cut players off from their stored rows.
        if (!value.is_string()) return error = "the store's salt is damaged", false;
        salt = value.get<std::string>();
        return true;
    }

    // Hashes salt and key and keeps the first 12 of the 32 bytes, giving "P" and 24 digits. The
    // result must stay the same for the same key: a change to the separator, the length or the
    // salt would lead to other rows.
    std::string public_id(const std::string& key) const {
        const std::string text = salt + ":" + key;
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
        return "P" + hex(md, 12);
    }

    // Rows an older server kept under players' keys move to their public ids.
    bool hide_board_keys(std::string& error) {
        // An optimistic rewrite: read the board with its etag, rename the rows, and store only if
        // the etag still matches. Another writer in between costs one try, and five lost tries do
        // not fail the start.
        for (int attempt = 0; attempt < 5; ++attempt) {
            json board, current;
            std::string etag;
            if (!tree.get(kBoard, board, etag, error)) return false;
            if (!board.is_object()) return true;
            json moved = json::object();
            bool changed = false;
            for (auto it = board.begin(); it != board.end(); ++it) {
                changed |= !is_public_id(it.key());
                moved[is_public_id(it.key()) ? it.key() : public_id(it.key())] = *it;
            }
            // A board already converted is not written again, so its etag stays as it is and later
            // starts cost one read.
            if (!changed) return true;
            PutOutcome out =
                tree.put(kBoard, moved, Condition{Condition::Kind::IfMatch, etag}, current, etag, error);
            if (out == PutOutcome::Stored) return true;
            if (out == PutOutcome::Failed) return false;
        }
        return true;
    }

    void accept();
    void begin_stop();
    void wait_for_sessions();
    Response preflight(const Request& req) const;
    bool file_response(const Request& req, const std::filesystem::path& file,
                       http::response<http::file_body>& res) const;
    std::optional<Response> check(const Request& req, const Path& path) const;
    Response api(const Request& req, const Path& path);
    Response reply(const Request& req, http::status status, const json& body) const;
    Response error(const Request& req, http::status status, const std::string& why) const {
        return reply(req, status, json{{"error", why}});
    }
    void cors(http::fields& f) const {
        f.set(http::field::access_control_allow_origin, options.allow_origin);
        // Browsers hide this header from scripts of another origin unless it is listed, and
        // clients need it to send If-Match.
        f.set(http::field::access_control_expose_headers, "ETag");
        // An answer made for one named origin must not be reused for another by a cache; with "*"
        // it is the same for everyone.
        if (options.allow_origin != "*") f.set(http::field::vary, "Origin");
    }
};

// One connection: idle, reading a request (under its deadline), answering, and again.
struct Session : std::enable_shared_from_this<Session> {
    CloudServer::Impl* server;
    // Carries the strand that accept() made for this connection, so its handlers run one at a time
    // and the plain fields below need no lock.
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    // A parser reads one message only, so read_header() builds a new one in place for each
    // request.
    std::optional<http::request_parser<http::string_body>> parser;
    std::shared_ptr<void> response;  // the message being written
    // True just while waiting for a request's first bytes; on_stop() uses it to see whether
    // closing now would cut a request off.
    bool idle = false;
    // The answer under way is the last one, or a stop has begun.
    bool closing = false;

    Session(CloudServer::Impl* s, tcp::socket socket) : server(s), stream(std::move(socket)) {
        server->connections.fetch_add(1);
        std::lock_guard lock(server->sessions_mutex);
        server->sessions.insert(this);
    }
    ~Session() {
        {
            // The session leaves the set before the count falls, so a count of zero means that no
            // destructor still has to touch the set.
            std::lock_guard lock(server->sessions_mutex);
            server->sessions.erase(this);
        }
        server->connections.fetch_sub(1);
    }

    void start() {
        // Moves the first step onto the connection's strand. It cannot be in the constructor,
        // because shared_from_this() works only once a shared_ptr owns the session. From here on
        // the pending handlers keep it alive.
        net::dispatch(stream.get_executor(), [self = shared_from_this()] { self->wait(); });
    }

    // Waits for the first bytes of the next request, for at most the idle time.
    void wait() {
        if (closing || server->stopping) return close();
        if (buffer.size() > 0) return read_header();  // a pipelined request is already here
        idle = true;
        stream.expires_after(std::chrono::milliseconds(server->options.idle_timeout_ms));
        // Reads raw bytes rather than a header, so the idle time ends at the first byte and the
        // request's own deadline can begin. The bytes are committed to `buffer`, where the parser
        // finds them.
        stream.async_read_some(buffer.prepare(4096),
                               [self = shared_from_this()](beast::error_code ec, size_t n) {
                                   self->idle = false;
                                   if (ec) return self->close();
                                   self->buffer.commit(n);
                                   self->read_header();
                               });
    }

    void read_header() {
        const ServerOptions& o = server->options;
        // Set once and not renewed by the body read or by send(), so a client that trickles bytes
        // cannot stretch it.
        stream.expires_after(std::chrono::milliseconds(o.request_timeout_ms));  // the whole request
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(o.header_max));
        // Beast compares Content-Length with this limit while it parses the header, which would
        // end in an error before on_header() could check the token. The real bound is set again
        // before the body is read.
        parser->body_limit(std::numeric_limits<std::uint64_t>::max());  // a length is judged after the token
        http::async_read_header(
            stream, buffer, *parser,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec) {
        if (ec) return refuse(ec);
        const Request& req = parser->get();
        // Answers that need no body, given before any of it is read; a body left unread ends
        // the connection after the answer.
        const bool unread = !parser->is_done();
        // Answered before the token check, because browsers send a preflight without the
        // Authorization header.
        if (req.method() == http::verb::options) return send(server->preflight(req), unread);
        Path path;
        // A failed parse may leave some segments behind; an empty path is what the code below
        // takes for "not a record".
        if (!parse_target(req.target(), path)) path.clear();
        const bool record = !path.empty() && area_of(path) != Area::None;
        // With a web folder, a GET or HEAD that names no record is a file request and needs no
        // token. Record paths are sorted out first, so a file cannot shadow them, while
        // "/manifest.json" still reaches the folder.
        if (!record && !server->web_root.empty() &&
            (req.method() == http::verb::get || req.method() == http::verb::head)) {
            std::filesystem::path file = web_file(server->web_root, req.target());
            if (!file.empty()) {
                http::response<http::file_body> res;
                if (server->file_response(req, file, res)) return send(std::move(res), unread);
            }
            return send(server->error(req, http::status::not_found, "no such file"), unread);
        }
        if (auto refused = server->check(req, path)) return send(std::move(*refused), unread);
        // A declared length equal to the bound passes, and one byte more is refused before any
        // more is read. The connection must end after that, as the unread body would be taken for
        // the next request.
        if (auto len = parser->content_length(); len && *len > server->options.body_max)
            return send(server->error(req, http::status::payload_too_large, "body over the bound"), true);
        parser->body_limit(server->options.body_max);  // chunked bodies are counted as they come
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this(), path](beast::error_code ec2, size_t) {
                             if (ec2) return self->refuse(ec2);
                             // Takes the message out of the parser, which is not used again until
                             // read_header() replaces it. The body has been read to its end, so
                             // the connection may stay open.
                             Request full = self->parser->release();
                             self->send(self->server->api(full, path), false);
                         });
    }

    // A request that could not be read: a status when one fits, then the connection closes.
    void refuse(beast::error_code ec) {
        // The client has gone, ran out of time or was cut off by a close, so no answer is tried.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::operation_aborted || ec == net::error::connection_reset ||
            ec == net::error::eof)
            return close();
        http::status status = http::status::bad_request;
        if (ec == http::error::header_limit) status = http::status::request_header_fields_too_large;
        if (ec == http::error::body_limit) status = http::status::payload_too_large;
        Request none;
        none.version(11);
        none.method_string("-");  // the log line shows neither: the request was not read whole
        none.target("-");
        Response res =
            server->error(none, status, ec == http::error::body_limit ? "body over the bound" : ec.message());
        send(std::move(res), true);
    }

    template <class Message>
    void send(Message&& res, bool then_close) {
        // reply() copied the client's own keep-alive wish; this can only turn it off. on_stop()
        // runs after `stopping` is set, so the assignment below cannot undo its `closing`.
        if (then_close || server->stopping) res.keep_alive(false);
        closing = !res.keep_alive();
        // The write needs the message alive until it completes, so it moves to the heap. The
        // untyped `response` lets one field own JSON and file messages alike, and the handler's
        // reset frees an open file before the next wait.
        auto held = std::make_shared<std::decay_t<Message>>(std::forward<Message>(res));
        response = held;
        http::async_write(stream, *held, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->response.reset();
            if (ec) return self->close();
            if (self->closing) return self->linger();
            self->wait();
        });
    }

    // After an answer that ends the connection: no more sending, and what the client still
    // sends (a body the server refused) is read and dropped for a moment, so the answer is not
    // lost to a reset.
    void linger() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set here and not in drop(), so the limit covers the whole lingering and not each read.
        stream.expires_after(std::chrono::milliseconds(kLingerMs));
        drop();
    }
    void drop() {
        // Discards what the parser left over. The reads below are never committed, so each one
        // reuses the same 16 KiB and the buffer does not grow.
        buffer.consume(buffer.size());
        stream.async_read_some(buffer.prepare(size_t{16} * 1024),
                               [self = shared_from_this()](beast::error_code ec, size_t n) {
                                   self->dropped += n;
                                   if (ec || self->dropped > kLingerBytes) return self->stream.close();
                                   self->drop();
                               });
    }
    size_t dropped = 0;

    void close() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Cancels a pending read or write; its handler then returns with an error and lets go of
        // its reference, and the last one to go destroys the session.
        stream.close();
    }

    // At a stop: an idle connection closes now, a busy one after its answer.
    void on_stop() {
        // Posted to the session's strand, so it never runs beside another handler. A busy session
        // sees the flag in wait() or after its write.
        closing = true;
        if (idle) close();
    }
};

void CloudServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(ioc), [self = this](beast::error_code ec, tcp::socket s) {
        // A closed acceptor ends the chain of accepts here. Any other error drops one connection
        // attempt and goes on to the next accept.
        if (ec == net::error::operation_aborted || !self->acceptor.is_open()) return;
        if (!ec) {
            // The count includes lingering sessions. With a bound of 100, the 101st connection is
            // closed without an answer.
            if (self->connections.load() >= self->options.connections_max) {
                beast::error_code ignored;
                s.close(ignored);  // over the bound: the others keep their service
            } else {
                beast::error_code ignored;  // answers leave at once, not after a delayed ack
                s.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(self, std::move(s))->start();
            }
        }
        self->accept();
    });
}

void CloudServer::Impl::begin_stop() {
    // A second signal or stop() finds the flag set and changes nothing, so the grace time is not
    // started again.
    if (stopping.exchange(true)) return;
    beast::error_code ignored;
    acceptor.close(ignored);
    // A signal wait left pending would keep the io_context busy, and serve() would not return.
    if (signals) signals->cancel();
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(sessions_mutex);
        // The lock fails for a session whose last reference is gone but whose destructor still
        // waits for this mutex. The references are used outside the block, since dropping the last
        // one runs that destructor, which takes the same mutex.
        for (Session* s : sessions)
            if (auto held = s->weak_from_this().lock()) live.push_back(std::move(held));
    }
    for (auto& s : live) net::post(s->stream.get_executor(), [s] { s->on_stop(); });
    stop_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGraceMs);
    wait_for_sessions();
}

// Until every connection has closed; requests still under way after the grace time are cut.
void CloudServer::Impl::wait_for_sessions() {
    // Returning without a new timer leaves the io_context out of work, which is how run() ends in
    // the normal case.
    if (connections.load() == 0) return;
    // Makes run() return with handlers still queued; they and their sessions are destroyed with
    // the io_context.
    if (std::chrono::steady_clock::now() > stop_at) return ioc.stop();
    grace.expires_after(std::chrono::milliseconds(20));
    grace.async_wait([self = this](beast::error_code ec) {
        if (!ec) self->wait_for_sessions();
    });
}

Response CloudServer::Impl::reply(const Request& req, http::status status, const json& body) const {
    // Falls back to HTTP/1.1 when the request carries no version.
    Response res{status, req.version() ? req.version() : 11};
    res.set(http::field::content_type, "application/json");
    res.set(http::field::cache_control, "no-store");
    cors(res);
    res.body() = body.dump();
    res.keep_alive(req.keep_alive());
    // Comes after the body is set, since it works out Content-Length from it.
    res.prepare_payload();
    log(std::string(req.method_string()) + " " + loggable_target(std::string(req.target())) + " " +
        std::to_string(static_cast<int>(status)));
    return res;
}

Response CloudServer::Impl::preflight(const Request& req) const {
    Response res{http::status::no_content, req.version()};
    cors(res);
    res.set(http::field::access_control_allow_methods, "GET, PUT, DELETE, OPTIONS");
    // These headers are not among those a browser sends across origins unasked; one missing here
    // would block requests that use it.
    res.set(http::field::access_control_allow_headers,
            "Authorization, Content-Type, If-Match, If-None-Match");
    res.set(http::field::access_control_max_age, "600");
    res.keep_alive(req.keep_alive());
    res.prepare_payload();
    log("OPTIONS " + loggable_target(std::string(req.target())) + " 204");
    return res;
}

bool CloudServer::Impl::file_response(const Request& req, const std::filesystem::path& file,
                                      http::response<http::file_body>& res) const {
    beast::error_code ec;
    http::file_body::value_type body;
    body.open(file.c_str(), beast::file_mode::scan, ec);
    if (ec) return false;
    res = http::response<http::file_body>{http::status::ok, req.version()};
    res.set(http::field::content_type, content_type_of(file));
    res.set(http::field::cache_control, "no-cache");  // a new build is seen at the next start
    res.set("X-Content-Type-Options", "nosniff");
    cors(res);
    // Read before the move below empties `body`. A HEAD answer gives this length as well, but
    // sends no content.
    const auto size = body.size();
    if (req.method() != http::verb::head) res.body() = std::move(body);
    res.content_length(size);
    res.keep_alive(req.keep_alive());
    log(std::string(req.method_string()) + " " + loggable_target(std::string(req.target())) + " 200");
    return true;
}

std::optional<Response> CloudServer::Impl::check(const Request& req, const Path& path) const {
    // An empty token setting turns this test off. It comes before the path tests, so a client
    // without the token gets the same 401 for any record path.
    if (!options.token.empty()) {
        auto it = req.find(http::field::authorization);
        // A missing header becomes an empty text, which fails the length comparison.
        std::string_view given = it == req.end() ? std::string_view() : std::string_view(it->value());
        if (!same_secret(given, "Bearer " + options.token))
            return error(req, http::status::unauthorized, "token required");
    }
    if (path.empty()) return error(req, http::status::not_found, "not a record path");
    const Area area = area_of(path);
    if (area == Area::None)
        return error(req, http::status::forbidden, "only a player's own records are reachable");
    const http::verb m = req.method();
    // The whole board can only be read, since a PUT on it would replace everyone's rows. Records
    // and single rows also take PUT and DELETE.
    const bool allowed = m == http::verb::get || (m == http::verb::put && area != Area::Board) ||
                         (m == http::verb::delete_ && area != Area::Board);
    if (!allowed) return error(req, http::status::method_not_allowed, "not a method for this path");
    return std::nullopt;
}

Response CloudServer::Impl::api(const Request& req, const Path& asked) {
    Path path = asked;
    const Area area = area_of(path);
    // The client names its row by its own key, and the row is kept under the public id. A BoardRow
    // path has at least three segments, so asked[2] exists.
    if (area == Area::BoardRow) path = {kBoard[0], kBoard[1], public_id(asked[2])};
    std::string why, etag;
    json value, current;
    if (req.method() == http::verb::get) {
        if (!tree.get(path, value, etag, why))
            return error(req, http::status::internal_server_error, "storage failed");
        Response res = reply(req, http::status::ok, value);
        res.set(http::field::etag, etag);
        return res;
    }
    // A DELETE skips this block, so `value` stays null and the put further down writes that null.
    if (req.method() == http::verb::put) {
        // The callback drops values a level past the bound, so a deep body is never built whole.
        int depth_seen = 0;
        // With a bound of 16 this is 17: a value the parser reports at depth 18 or more is
        // dropped, and `depth_seen` remembers that it was there.
        const int keep = static_cast<int>(kJsonDepthMax) + 1;
        json::parser_callback_t limit = [&](int depth, json::parse_event_t, json&) {
            depth_seen = std::max(depth_seen, depth);
            return depth <= keep;
        };
        // The last argument turns exceptions off; a body that does not parse comes back as a
        // discarded value.
        value = json::parse(req.body(), limit, false);
        // Tells too deep from badly named: a body that fails at 16 levels but passes at 18 is
        // wrong in depth alone. What fails both is left to the member name message below.
        const bool deep =
            depth_seen > keep || (!value.is_discarded() && !is_tree_json(value, kJsonDepthMax) &&
                                  is_tree_json(value, kJsonDepthMax + 2));
        if (deep) return error(req, http::status::bad_request, "body nests deeper than 16 levels");
        if (value.is_discarded()) return error(req, http::status::bad_request, "body is not JSON");
        if (!is_tree_json(value, kJsonDepthMax))
            return error(req, http::status::bad_request, "member names must be letters, digits, - or _");
        // A null passes without the row test, as it is also what a DELETE writes. For anything but
        // an object both iterators are end(), so the test refuses it. The name is measured in
        // bytes: a Korean syllable takes 3 in UTF-8, so 21 of them (63 bytes) fit and 22 do not.
        if (area == Area::BoardRow && !value.is_null()) {
            auto name = value.is_object() ? value.find("name") : value.end();
            auto score = value.is_object() ? value.find("score") : value.end();
            if (value.size() != 2 || name == value.end() || !name->is_string() ||
                name->get<std::string>().size() > 64 || score == value.end() || !score->is_number_integer())
                return error(req, http::status::bad_request,
                             "a row is {\"name\": text, \"score\": a whole number}");
        }
    }
    Condition condition;
    // If-Match wins when both headers are sent, and If-None-Match counts only in its "*" form.
    // With neither, the default condition is passed on.
    if (auto it = req.find(http::field::if_match); it != req.end())
        condition = {Condition::Kind::IfMatch, std::string(it->value())};
    else if (auto none = req.find(http::field::if_none_match); none != req.end() && none->value() == "*")
        condition = {Condition::Kind::IfAbsent, {}};
    PutOutcome out = tree.put(path, value, condition, current, etag, why);
    if (out == PutOutcome::Failed) return error(req, http::status::internal_server_error, "storage failed");
    // Added to the answer after the put and not stored: the client sent its key, and this tells it
    // which row of the board is its own.
    if (area == Area::BoardRow && current.is_object()) current["id"] = path[2];
    // A condition that did not hold gives 412 with the body and etag that put() handed back, in
    // the same form as a success.
    Response res =
        reply(req, out == PutOutcome::Stored ? http::status::ok : http::status::precondition_failed, current);
    res.set(http::field::etag, etag);
    return res;
}

CloudServer::CloudServer(CloudTree& tree, ServerOptions options)
    : impl_(std::make_unique<Impl>(tree, std::move(options))) {}

CloudServer::~CloudServer() {
    try {
        // This only posts the stop and does not wait for it, so serve() must have returned before
        // the server is destroyed.
        stop();
    } catch (const std::exception& e) {  // a destructor must not throw: say it and go on
        std::fprintf(stderr, "rimguard-cloud: stopping: %s\n", e.what());
    }
}

int CloudServer::bind(std::string& error) {
    Impl& s = *impl_;
    if (!s.options.web_dir.empty()) {
        std::error_code ec;
        // web_file() compares canonical paths with this root, so it must be canonical too.
        s.web_root = std::filesystem::canonical(s.options.web_dir, ec);
        if (ec || !std::filesystem::is_directory(s.web_root)) {
            error = "--web " + s.options.web_dir + " is not a folder";
            return -1;
        }
    }
    // The salt comes first because the row ids are made with it. Both finish before the port
    // opens, so no request meets an empty salt.
    if (!s.load_salt(error) || !s.hide_board_keys(error)) return -1;
    beast::error_code ec;
    tcp::endpoint at(net::ip::make_address(s.options.host, ec), static_cast<unsigned short>(s.options.port));
    if (ec) {
        error = "cannot listen on " + s.options.host + ": not an address";
        return -1;
    }
    // SO_REUSEADDR only (a restart need not wait out old connections); a port another server
    // holds is refused.
    s.acceptor.open(at.protocol(), ec);
    // Each step runs only if the ones before it succeeded, so `ec` still holds the first failure
    // when the message is built.
    if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(at, ec);
    if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error =
            "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + ": " + ec.message();
        s.acceptor.close(ec);
        return s.port = -1;
    }
    // Asks the socket and not the options: with port 0 the system picks one, and this is how the
    // caller learns it.
    s.port = s.acceptor.local_endpoint().port();
    return s.port;
}

void CloudServer::serve() {
    Impl* s = impl_.get();
    // Returns at once without a successful bind(), or when a stop is already under way.
    if (s->port <= 0 || s->stopping) return;
    if (s->options.stop_on_signals) {
        // Runs on the acceptor's strand, so begin_stop() cannot overlap an accept handler.
        s->signals.emplace(s->strand, SIGINT, SIGTERM);
        s->signals->async_wait([s](beast::error_code ec, int) {
            if (!ec) s->begin_stop();
        });
    }
    // Queued before any run(), which would return at once if it found no work.
    s->accept();
    std::vector<std::thread> more;
    // Starts at 1 because the calling thread serves as well: 4 threads means 3 more here.
    for (int i = 1; i < s->options.threads; ++i) more.emplace_back([s] { s->ioc.run(); });
    s->ioc.run();
    for (auto& t : more) t.join();
}

int CloudServer::connections() const {
    return impl_ ? impl_->connections.load() : 0;
}

void CloudServer::stop() {
    if (!impl_) return;
    Impl* s = impl_.get();
    // With no listener there is nothing to drain; the flag alone makes a later serve() return.
    if (s->port <= 0) {
        s->stopping = true;
        return;
    }
    // The work is passed to the strand, so another thread may call this while serve() runs. It
    // returns at once; the stop is complete when serve() returns.
    net::post(s->strand, [s] { s->begin_stop(); });
}

}  // namespace cloud
