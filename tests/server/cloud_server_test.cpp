// The cloud server: the JSON-tree REST form over SQLite, what it refuses, the token, durability,
// and the rimguard-cloud program itself.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <fstream>

#include "services/cloud_fixture.h"

using rimguard::tests::LoopbackCloud;
using rimguard::tests::temp_path;

namespace {

// For what the fixture's put and get cannot show: put throws on a status other than 200 and get
// returns the body alone, while these tests need deletes, raw targets, headers and status codes.
httplib::Client client(const LoopbackCloud& c) {
    httplib::Client cl("127.0.0.1", c.port);
    cl.set_url_encode(false);  // targets go out exactly as written
    return cl;
}

// A connection that writes bytes exactly as a test gives them.
struct Raw {
    int fd = -1;
    explicit Raw(int port, bool wait = true) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!wait) fcntl(fd, F_SETFL, O_NONBLOCK);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Raw() { close(fd); }
    // False once the server has closed the connection.
    bool send(std::string_view bytes) { return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }
    // What arrives until the server closes or `ms` pass without a byte.
    std::string read(int ms) {
        std::string got;
        char buf[4096];
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, ms) > 0) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    bool closed = false;
};

std::string status_of(const std::string& answer) {
    return answer.substr(0, std::min<size_t>(answer.find("\r\n"), 12));
}

}  // namespace

TEST(CloudServer, keeps_a_tree_of_records_in_the_order_written) {
    LoopbackCloud c;
    c.put("USER/k1/USER_INFO", R"({"_NAME":"a","_LEVEL":3,"_EXP":1})");
    c.put("USER/k1/USER_RELIC", R"({"_RELIC_LEVEL":[1,2,3,4,5,0,0,0]})");
    c.put("USER/k2/USER_INFO", R"({"_NAME":"b"})");
    EXPECT_EQ(c.get("USER/k1/USER_INFO"), R"({"_NAME":"a","_LEVEL":3,"_EXP":1})");
    EXPECT_EQ(c.get("USER/k1/USER_RELIC/_RELIC_LEVEL/2"), "3");  // array children by "0".."7"
    // A read above the stored records puts them together into one object, in the order they were
    // written.
    EXPECT_EQ(
        c.get("USER/k1"),
        R"({"USER_INFO":{"_NAME":"a","_LEVEL":3,"_EXP":1},"USER_RELIC":{"_RELIC_LEVEL":[1,2,3,4,5,0,0,0]}})");
    c.put("USER/k1/USER_INFO/_LEVEL", "7");  // inside a stored record
    EXPECT_EQ(c.get("USER/k1/USER_INFO"), R"({"_NAME":"a","_LEVEL":7,"_EXP":1})");
    c.put("USER/k1", R"({"USER_INFO":{"_NAME":"z"}})");  // above stored records: replaces them all
    EXPECT_EQ(c.get("USER/k1/USER_RELIC"), "null");
    EXPECT_EQ(c.get("USER/k1/USER_INFO"), R"({"_NAME":"z"})");
    EXPECT_EQ(c.get("USER/k2/USER_INFO"), R"({"_NAME":"b"})");
    EXPECT_EQ(c.get("USER/nobody/USER_INFO"), "null");
    auto cl = client(c);
    auto del = cl.Delete("/USER/k2.json");
    ASSERT_TRUE(del);
    // A deleted path reads as null, just like one that was never written.
    EXPECT_EQ(c.get("USER/k2/USER_INFO"), "null");
}

TEST(CloudServer, refuses_targets_outside_the_tree_form) {
    LoopbackCloud c;
    c.put("USER/victim/USER_INFO", R"({"_LEVEL":1})");
    auto cl = client(c);
    // In turn: an escaped slash, dot segments plain and escaped, no .json ending, an empty
    // segment, a dot left in the name after one .json is taken off, no name at all, nine levels,
    // and a colon.
    for (const char* target :
         {"/USER/a%2Fb/USER_INFO.json", "/USER/../victim/USER_INFO.json", "/USER/%2e%2e/USER_INFO.json",
          "/USER/k/USER_INFO", "/USER//USER_INFO.json", "/USER/k/USER_INFO.json.json", "/.json",
          "/A/B/C/D/E/F/G/H/I.json", "/USER/k:1/USER_INFO.json"}) {
        // 99 differs from the stored 1, so a write that reached the victim's record would show in
        // the last check.
        auto put = cl.Put(target, R"({"_LEVEL":99})", "application/json");
        ASSERT_TRUE(put) << target;
        EXPECT_EQ(put->status, 404) << target;
        auto get = cl.Get(target);
        ASSERT_TRUE(get) << target;
        EXPECT_EQ(get->status, 404) << target;
    }
    EXPECT_EQ(c.get("USER/victim/USER_INFO"), R"({"_LEVEL":1})");
}

TEST(CloudServer, checks_bodies_before_storing_them) {
    LoopbackCloud c;
    c.put("USER/k/USER_INFO", R"({"_LEVEL":1})");
    std::string deep;
    // 40 arrays, opened and closed in balance, are valid JSON, so only the depth can be the reason
    // for the 400.
    for (int i = 0; i < 40; ++i) deep += "[";
    for (int i = 0; i < 40; ++i) deep += "]";
    // The last body is 70 * 1024 = 71680 spaces and a 1, again valid JSON, so its size alone earns
    // the 413.
    struct Case {
        std::string body;
        int status;
    } cases[] = {
        {"{\"_LEVEL\":", 400},  // not JSON
        {R"({"a/b":1})", 400},  // a member name that would be a path
        {R"({"ok":{"..":1}})", 400},
        {deep, 400},                               // nests too deep
        {std::string(70 * 1024, ' ') + "1", 413},  // over the body bound
    };
    auto cl = client(c);
    for (const Case& k : cases) {
        auto res = cl.Put("/USER/k/USER_INFO.json", k.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, k.status) << k.body.substr(0, 20);
    }
    EXPECT_EQ(c.get("USER/k/USER_INFO"), R"({"_LEVEL":1})");
}

TEST(CloudServer, asks_for_the_token_and_never_logs_it) {
    LoopbackCloud c("s3cret-token");
    auto cl = client(c);
    auto none = cl.Get("/USER/k/USER_INFO.json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    // As long as the real token and different only in the last character, so a check of the length
    // or of a prefix would wrongly let it in.
    auto wrong = cl.Get("/USER/k/USER_INFO.json", {{"Authorization", "Bearer s3cret-tokeX"}});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // The token also stands in the query, which makes it part of the request target; a log line
    // with the whole target would then be caught below.
    auto right = cl.Put("/USER/k/USER_INFO.json?auth=s3cret-token",
                        {{"Authorization", "Bearer s3cret-token"}}, "1", "application/json");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    for (const std::string& line : c.requests()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST(CloudServer, a_write_is_on_disk_when_the_answer_comes) {
    LoopbackCloud c;
    c.put("USER/k/USER_INFO", R"({"_DIAMOND":450})");
    // A second connection to the file sees it at once: the transaction committed before the reply.
    std::string error;
    auto other = cloud::CloudTree::open(c.db.string(), error);
    ASSERT_TRUE(other) << error;
    nlohmann::ordered_json v;
    ASSERT_TRUE(other->get({"USER", "k", "USER_INFO"}, v, error));
    EXPECT_EQ(v.dump(), R"({"_DIAMOND":450})");
}

TEST(CloudServer, the_program_serves_on_a_free_port_and_stops_on_sigterm) {
    rimguard::tests::CloudProgram program(rimguard::tests::temp_path("program.db"));
    // The fixture reads the port from the program's first output line and leaves it at -1 when
    // there is none, so that line is the useful thing to print.
    ASSERT_GT(program.port, 0) << program.first_line;
    httplib::Client cl("127.0.0.1", program.port);
    auto put = cl.Put("/USER/k/USER_INFO.json", R"({"_LEVEL":5})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(program.get("USER/k/USER_INFO"), R"({"_LEVEL":5})");
    int status = program.stop();
    // WEXITSTATUS has a meaning only when WIFEXITED holds. A process ended by the signal itself
    // fails that first part, so the program has to handle SIGTERM and exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The entity tags of the conditional writes, as the cloud backup makes them.
TEST(CloudServer, a_conditional_write_replaces_only_the_record_the_writer_saw) {
    LoopbackCloud c;
    auto cl = client(c);
    auto absent = cl.Get("/USER/k.json");
    ASSERT_TRUE(absent);
    const std::string none = absent->get_header_value("ETag");
    EXPECT_FALSE(none.empty());
    auto first = cl.Put("/USER/k.json", {{"If-None-Match", "*"}}, R"({"USER_INFO":{"_TICKET":1}})",
                        "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    const std::string tag1 = first->get_header_value("ETag");
    EXPECT_NE(tag1, none);
    auto again = cl.Put("/USER/k.json", {{"If-None-Match", "*"}}, R"({"USER_INFO":{"_TICKET":9}})",
                        "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 412);  // there is a record now
    auto read = cl.Get("/USER/k.json");
    EXPECT_EQ(read->get_header_value("ETag"), tag1);  // a read answers the tag a write did
    auto second =
        cl.Put("/USER/k.json", {{"If-Match", tag1}}, R"({"USER_INFO":{"_TICKET":2}})", "application/json");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    // A writer that last saw the first record is refused, and told what is there.
    auto stale =
        cl.Put("/USER/k.json", {{"If-Match", tag1}}, R"({"USER_INFO":{"_TICKET":3}})", "application/json");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 412);
    EXPECT_EQ(stale->body, R"({"USER_INFO":{"_TICKET":2}})");
    EXPECT_EQ(stale->get_header_value("ETag"), second->get_header_value("ETag"));
    EXPECT_EQ(c.get("USER/k/USER_INFO/_TICKET"), "2");
}

// Every bound holds before a body is read: chunked or not, with or without the token.
TEST(CloudServer, bounds_hold_before_a_body_is_read) {
    LoopbackCloud c("tok");
    const std::string auth = "Authorization: Bearer tok\r\n";
    std::string chunks;
    for (int i = 0; i < 80; ++i) chunks += "1000\r\n" + std::string(4096, ' ') + "\r\n";  // 320 KiB
    chunks += "0\r\n\r\n";
    std::string headers;
    for (int i = 0; i < 5000; ++i) headers += "X-A: b\r\n";
    std::string deep(17, '['), deepest_allowed(16, '[');
    deep += std::string(17, ']');
    deepest_allowed += std::string(16, ']');
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        const char* says;
    } cases[] = {
        {"a chunked body over the bound",
         "PUT /USER/k.json HTTP/1.1\r\nHost: x\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n" + chunks,
         "HTTP/1.1 413", ""},
        {"a chunked body without the token, answered before it is sent",
         "PUT /USER/k.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 401", ""},
        {"300 MB announced without the token",
         "PUT /USER/k.json HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n", "HTTP/1.1 401", ""},
        {"300 MB announced with it",
         "PUT /USER/k.json HTTP/1.1\r\nHost: x\r\n" + auth + "Content-Length: 300000000\r\n\r\n",
         "HTTP/1.1 413", ""},
        {"thousands of headers", "GET /USER/k.json HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n",
         "HTTP/1.1 431", ""},
        {"a body nested 17 deep",
         "PUT /USER/k.json HTTP/1.1\r\nHost: x\r\n" + auth + "Content-Length: 34\r\n\r\n" + deep,
         "HTTP/1.1 400", "nests deeper than 16"},
        {"a body nested 16 deep",
         "PUT /USER/j.json HTTP/1.1\r\nHost: x\r\n" + auth + "Content-Length: 32\r\n\r\n" + deepest_allowed,
         "HTTP/1.1 200", ""},
    };
    for (const Case& k : cases) {
        Raw r(c.port);
        r.send(k.request);
        std::string answer = r.read(3000);
        EXPECT_EQ(status_of(answer), k.status) << k.what;
        EXPECT_NE(answer.find(k.says), std::string::npos) << k.what << ": " << answer.substr(0, 300);
    }
    nlohmann::ordered_json stored;
    std::string error;
    ASSERT_TRUE(c.tree->get({"USER", "k"}, stored, error));
    EXPECT_TRUE(stored.is_null()) << stored.dump().substr(0, 100);
}

// A request has a deadline from its first byte, not a timeout that each byte restarts; slow and
// idle connections cost no thread, and past a bound new ones are closed.
TEST(CloudServer, slow_and_idle_clients_stall_no_one) {
    LoopbackCloud c([](cloud::ServerOptions& o) {
        o.request_timeout_ms = 600;
        o.connections_max = 40;
    });
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(std::make_unique<Raw>(c.port));
        slow.back()->send("PUT /USER/k.json HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n");
    }
    // A byte every 100 ms each, for longer than the deadline.
    for (int tick = 0; tick < 12; ++tick) {
        for (auto& s : slow) s->send("[");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto cl = client(c);
    auto probe = cl.Get("/USER/p.json");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    int cut = 0;
    for (auto& s : slow) {
        s->read(3000);  // returns as soon as the server closes; the wait only bounds a stuck one
        cut += s->closed ? 1 : 0;
    }
    EXPECT_EQ(cut, 30) << "slow requests outlived their deadline";
    slow.clear();
    // What the server counts, waited for rather than guessed at: a busy machine may take a
    // moment to see a connection come or go.
    auto open_becomes = [&](int n) {
        for (int i = 0; i < 100 && c.server->connections() != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return c.server->connections();
    };
    ASSERT_EQ(open_becomes(0), 0);

    // Idle connections up to the bound; the one past it is closed at once.
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<Raw>(c.port));
    ASSERT_EQ(open_becomes(40), 40);
    Raw over(c.port);
    over.read(3000);  // returns as soon as the server closes it
    EXPECT_TRUE(over.closed);
    EXPECT_EQ(c.server->connections(), 40);
    // Once one leaves there is room again.
    idle.pop_back();
    ASSERT_EQ(open_becomes(39), 39);
    auto after = cl.Get("/USER/p.json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST(CloudServer, refuses_to_start_on_a_port_in_use_and_takes_a_burst_of_connections) {
    LoopbackCloud first;
    std::string error;
    auto tree = cloud::CloudTree::open(temp_path("second.db").string(), error);
    ASSERT_TRUE(tree) << error;
    cloud::ServerOptions o;
    o.port = first.port;
    cloud::CloudServer second(*tree, o);
    EXPECT_EQ(second.bind(error), -1);
    EXPECT_NE(error.find("in use"), std::string::npos) << error;

    // Bound but not yet accepting: a burst of connections waits in the queue, none is dropped.
    o.port = 0;
    cloud::CloudServer waiting(*tree, o);
    int port = waiting.bind(error);
    ASSERT_GT(port, 0) << error;
    std::vector<std::unique_ptr<Raw>> burst;
    for (int i = 0; i < 200; ++i) burst.push_back(std::make_unique<Raw>(port, false));
    int connected = 0;
    for (auto& r : burst) {
        pollfd p{r->fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (poll(&p, 1, 500) > 0 && getsockopt(r->fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            ++connected;
    }
    EXPECT_EQ(connected, 200);
    for (const char* ext : {"", "-wal", "-shm"})
        std::filesystem::remove(temp_path("second.db").string() + ext);
}

// A request reaches only the records of the key in its path; the board shows no key.
TEST(CloudServer, a_request_reaches_only_its_own_keys_records) {
    LoopbackCloud c;
    c.put("USER/alice/USER_INFO", R"({"_DIAMOND":5})");
    c.put("LEADERBOARD/RANK_DAMAGE/alice", R"({"name":"A","score":10})");
    auto cl = client(c);
    struct Case {
        const char* method;
        const char* target;
        int status;
    } cases[] = {
        {"GET", "/USER.json", 403},
        {"DELETE", "/USER.json", 403},
        {"PUT", "/USER.json", 403},
        {"GET", "/LEADERBOARD.json", 403},
        {"DELETE", "/LEADERBOARD.json", 403},
        {"GET", "/SERVER/SALT.json", 403},
        {"GET", "/SERVER.json", 403},
        {"PUT", "/LEADERBOARD/RANK_DAMAGE.json", 405},
        {"DELETE", "/LEADERBOARD/RANK_DAMAGE.json", 405},
    };
    for (const Case& k : cases) {
        httplib::Request req;
        req.method = k.method;
        req.path = k.target;
        if (std::string(k.method) == "PUT") req.body = "null";
        auto res = cl.send(req);
        ASSERT_TRUE(res) << k.method << " " << k.target;
        EXPECT_EQ(res->status, k.status) << k.method << " " << k.target;
    }
    EXPECT_EQ(c.get("USER/alice/USER_INFO"), R"({"_DIAMOND":5})");
    // The board: a row by public id, never the key; a row is written only by its own key.
    const std::string board = c.get("LEADERBOARD/RANK_DAMAGE");
    EXPECT_EQ(board.find("alice"), std::string::npos) << board;
    EXPECT_NE(board.find(R"({"name":"A","score":10})"), std::string::npos) << board;
    auto bad =
        cl.Put("/LEADERBOARD/RANK_DAMAGE/bob.json", R"({"name":"B","score":"lots"})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    c.put("LEADERBOARD/RANK_DAMAGE/bob", R"({"name":"B","score":20})");
    EXPECT_EQ(c.get("LEADERBOARD/RANK_DAMAGE/alice"), R"({"name":"A","score":10})");
}

// Rows an older server kept under players' keys move to public ids when the server starts.
TEST(CloudServer, an_older_board_loses_its_keys_at_the_start) {
    const auto file = temp_path("old-board.db");
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext);
    {
        std::string error;
        auto tree = cloud::CloudTree::open(file.string(), error);
        ASSERT_TRUE(
            tree->put({"LEADERBOARD", "RANK_DAMAGE", "secret-key"}, {{"name", "A"}, {"score", 7}}, error));
    }
    rimguard::tests::CloudProgram program(file);
    ASSERT_GT(program.port, 0) << program.first_line;
    const std::string board = program.get("LEADERBOARD/RANK_DAMAGE");
    EXPECT_EQ(board.find("secret"), std::string::npos) << board;
    EXPECT_EQ(program.get("LEADERBOARD/RANK_DAMAGE/secret-key"), R"({"name":"A","score":7})");
}

TEST(CloudServer, control_characters_never_reach_the_log) {
    EXPECT_EQ(cloud::loggable_target("/USER/\x1b[2J\x07\x7f\xc3\xa9.json?auth=x"),
              "/USER/\\x1b[2J\\x07\\x7f\\xc3\\xa9.json");
    LoopbackCloud c;
    for (std::string target : {"/USER/\x1b[31mred.json", "/\x1b]0;title\x07.json", "/USER/k\xff.json"}) {
        Raw r(c.port);
        r.send("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        r.read(1000);
    }
    for (const std::string& line : c.requests())
        for (unsigned char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line;
}

TEST(CloudServer, refuses_a_database_file_that_is_not_its_own) {
    const auto file = temp_path("other.db");
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE kv(k TEXT, v TEXT); INSERT INTO kv VALUES('a','b')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    const auto before = std::filesystem::file_size(file);
    std::string error;
    EXPECT_FALSE(cloud::CloudTree::open(file.string(), error));
    EXPECT_NE(error.find("not a cloud database"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));  // its journal left as it was
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);  // no table added
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::filesystem::remove(file);
}

// Keep-alive, and a stop that answers the request under way before it closes.
TEST(CloudServer, keeps_connections_alive_and_stops_gracefully) {
    LoopbackCloud c;
    Raw r(c.port);
    r.send("GET /USER/k.json HTTP/1.1\r\nHost: x\r\n\r\nGET /USER/j.json HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string two = r.read(300);
    EXPECT_NE(two.find("HTTP/1.1 200"), two.rfind("HTTP/1.1 200")) << two;  // both answered on one connection
    EXPECT_FALSE(r.closed);
    // A request half sent when the stop comes is still answered.
    r.send("PUT /USER/k.json HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\n\r\n{\"a\"");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    c.server->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r.send(":1}");
    std::string last = r.read(2000);
    EXPECT_EQ(status_of(last), "HTTP/1.1 200") << last;
    EXPECT_NE(last.find("Connection: close"), std::string::npos) << last;
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(c.get("USER/k"), "");  // nothing listens any more
}

// A built web game beside the backup, and the answers a page from another origin needs.
TEST(CloudServer, serves_a_web_folder_safely_and_answers_other_origins) {
    const auto root = temp_path("web");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "web" / "assets");
    const auto web = root / "web";
    std::ofstream(web / "index.html") << "<!doctype html>";
    std::ofstream(web / "rimguard.wasm") << "\0asm";
    std::ofstream(web / "rimguard.js") << "var Module;";
    std::ofstream(web / "manifest.json") << R"({"name":"Rimguard"})";
    std::ofstream(web / "sw.js") << "self.addEventListener('fetch', () => {});";
    std::ofstream(web / "assets" / "a.svg") << "<svg/>";
    std::ofstream(root / "secret.txt") << "secret";
    std::filesystem::create_symlink(root / "secret.txt", web / "link.txt");
    LoopbackCloud c([&](cloud::ServerOptions& o) { o.web_dir = web.string(); });
    auto cl = client(c);
    struct Case {
        const char* target;
        int status;
        const char* type;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/index.html", 200, "text/html; charset=utf-8"},
        {"/rimguard.wasm", 200, "application/wasm"},
        {"/rimguard.js", 200, "text/javascript; charset=utf-8"},
        {"/manifest.json", 200, "application/json"},
        {"/sw.js", 200, "text/javascript; charset=utf-8"},
        {"/assets/a.svg", 200, "image/svg+xml"},
        {"/../secret.txt", 404, ""},
        {"/%2e%2e/secret.txt", 404, ""},
        {"/assets/../../secret.txt", 404, ""},
        {"/link.txt", 404, ""},  // a link out of the folder
        {"/.hidden", 404, ""},
        {"/missing.js", 404, ""},
    };
    for (const Case& k : cases) {
        auto res = cl.Get(k.target);
        ASSERT_TRUE(res) << k.target;
        EXPECT_EQ(res->status, k.status) << k.target;
        if (k.status == 200) {
            EXPECT_EQ(res->get_header_value("Content-Type"), k.type) << k.target;
        }
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << k.target;
    }
    EXPECT_EQ(cl.Get("/manifest.json")->body, R"({"name":"Rimguard"})");
    c.put("USER/k/USER_INFO", R"({"_LEVEL":2})");  // the backup beside it
    EXPECT_EQ(c.get("USER/k/USER_INFO"), R"({"_LEVEL":2})");

    // Cross-origin: the preflight needs no token and allows the conditional headers; answers
    // show their ETag to the page.
    auto pre = cl.send([] {
        httplib::Request req;
        req.method = "OPTIONS";
        req.path = "/USER/k.json";
        req.headers = {{"Origin", "https://play.example"}, {"Access-Control-Request-Method", "PUT"}};
        return req;
    }());
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 204);
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Methods").find("PUT"), std::string::npos);
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("If-Match"), std::string::npos);
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    auto get = cl.Get("/USER/k.json", {{"Origin", "https://play.example"}});
    EXPECT_EQ(get->get_header_value("Access-Control-Expose-Headers"), "ETag");
    std::filesystem::remove_all(root);
}
