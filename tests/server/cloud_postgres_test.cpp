// The cloud server on PostgreSQL: the same tree and answers as on SQLite, and several
// rimguard-cloud processes on one database serving the same players, the conditional write
// holding across them. Against a PostgreSQL the test starts itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "server/own_postgres.h"
#include "services/cloud_fixture.h"

namespace rimguard::tests {

namespace {

std::filesystem::path short_folder() {  // a socket path must stay under 108 bytes
    return std::filesystem::temp_directory_path() / ("rgpg-" + std::to_string(::getpid()));
}

}  // namespace

TEST(CloudPostgres, several_servers_share_players_and_a_conditional_write_holds_across_them) {
    OwnPostgres pg(short_folder());
    if (!pg.available()) GTEST_SKIP() << "no PostgreSQL to test against: " << pg.why;
    CloudProgram a(pg.address()), b(pg.address());
    ASSERT_GT(a.port, 0) << a.first_line;
    ASSERT_GT(b.port, 0) << b.first_line;
    httplib::Client ca("127.0.0.1", a.port), cb("127.0.0.1", b.port);

    // The tree as on SQLite, written through one server and read through the other.
    auto put =
        ca.Put("/USER/k1.json", R"({"USER_INFO":{"_LEVEL":3,"_EXP":1},"USER_RELIC":{"_RELIC_LEVEL":[1,2]}})",
               "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(b.get("USER/k1/USER_INFO"), R"({"_LEVEL":3,"_EXP":1})");
    EXPECT_EQ(b.get("USER/k1/USER_RELIC/_RELIC_LEVEL/1"), "2");
    ASSERT_TRUE(cb.Put("/USER/k1/USER_INFO/_LEVEL.json", "7", "application/json"));
    EXPECT_EQ(a.get("USER/k1/USER_INFO"), R"({"_LEVEL":7,"_EXP":1})");
    ASSERT_TRUE(ca.Put("/USER/k1-a/X.json", "1", "application/json"));  // '-' sorts before '/'
    EXPECT_EQ(b.get("USER/k1"), R"({"USER_INFO":{"_LEVEL":7,"_EXP":1},"USER_RELIC":{"_RELIC_LEVEL":[1,2]}})");
    // The board's public ids are the same from every server.
    ASSERT_TRUE(ca.Put("/LEADERBOARD/RANK_DAMAGE/k1.json", R"({"name":"A","score":5})", "application/json"));
    EXPECT_EQ(a.get("LEADERBOARD/RANK_DAMAGE"), b.get("LEADERBOARD/RANK_DAMAGE"));
    EXPECT_EQ(b.get("LEADERBOARD/RANK_DAMAGE/k1"), R"({"name":"A","score":5})");

    // Read, add one, write back only if unchanged: through both servers at once, no increment
    // that was acknowledged is lost.
    ASSERT_TRUE(ca.Put("/USER/counter/N.json", "0", "application/json"));
    std::atomic<int> stored{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            httplib::Client c("127.0.0.1", w % 2 ? a.port : b.port);
            for (int i = 0; i < 15; ++i) {
                auto got = c.Get("/USER/counter/N.json");
                if (!got) continue;
                int n = std::atoi(got->body.c_str());
                auto res = c.Put("/USER/counter/N.json", {{"If-Match", got->get_header_value("ETag")}},
                                 std::to_string(n + 1), "application/json");
                if (res && res->status == 200) ++stored;
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_GT(stored.load(), 0);
    EXPECT_EQ(a.get("USER/counter/N"), std::to_string(stored.load()));
    EXPECT_EQ(WEXITSTATUS(a.stop()), 0);
    EXPECT_EQ(WEXITSTATUS(b.stop()), 0);
}

TEST(CloudPostgres, an_unreachable_database_is_a_clear_message) {
    std::string error;
    EXPECT_FALSE(
        cloud::CloudTree::open("postgresql://cloud@/postgres?host=/nonexistent-rgpg&port=5432", error));
    EXPECT_NE(error.find("cannot connect to PostgreSQL"), std::string::npos) << error;
}

}  // namespace rimguard::tests
