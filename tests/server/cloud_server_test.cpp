// The cloud server: the JSON-tree REST form over SQLite, what it refuses, the token, durability,
// and the rimguard-cloud program itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include "services/cloud_fixture.h"

using rimguard::tests::LoopbackCloud;

namespace {

// For what the fixture's put and get cannot show: put throws on a status other than 200 and get
// returns the body alone, while these tests need deletes, raw targets, headers and status codes.
httplib::Client client(const LoopbackCloud& c) {
    httplib::Client cl("127.0.0.1", c.port);
    cl.set_url_encode(false);  // targets go out exactly as written
    return cl;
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
