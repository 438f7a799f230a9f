// The cloud server on loopback: a durable record write and a record read, through HTTP as the
// game's client makes them (one keep-alive connection), and a whole upload-then-restore of the
// cloud backup through the game's own client on its worker thread.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/cloud_database.h"
#include "server/cloud_server.h"
#include "server/cloud_tree.h"

namespace {

// The server holds the tree by reference, so the tree is built first and released last. Old
// database files are removed before opening, which starts each benchmark on an empty tree.
struct Server {
    std::filesystem::path db = std::filesystem::temp_directory_path() / "rimguard-cloud-bench.db";
    std::unique_ptr<cloud::CloudTree> tree;
    std::unique_ptr<cloud::CloudServer> server;
    std::thread thread;
    int port = -1;
    Server() {
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + ext);
        std::string error;
        tree = cloud::CloudTree::open(db.string(), error);
        cloud::ServerOptions o;
        // Port 0 lets the system choose a free port. bind() runs before the thread starts, so port
        // already holds the real number when the constructor returns and clients can connect.
        o.port = 0;
        server = std::make_unique<cloud::CloudServer>(*tree, o);
        port = server->bind(error);
        thread = std::thread([this] { server->serve(); });
    }
    ~Server() {
        // stop() has to come first, since join() waits for serve() to return. The server then goes
        // before the tree it refers to, and the files go once nothing has them open.
        server->stop();
        thread.join();
        server.reset();
        tree.reset();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + ext);
    }
};

const char* kInfo =
    R"({"_NAME":"bench","_LEVEL":20,"_EXP":3,"_DIAMOND":900,"_TICKET":40,"_DAMAGE":123456,"_UPGRADE_NORMAL":1,)"
    R"("_UPGRADE_MAGIC":2,"_UPGRADE_RARE":3,"_UPGRADE_UNIQUE":4,"_UPGRADE_EPIC":5,"_CLEAR_UNRANKED":6,"_CLEAR_IRON":5,)"
    R"("_CLEAR_BRONZE":4,"_CLEAR_SILVER":3,"_CLEAR_GOLD":2,"_CLEAR_PLATINUM":1,"_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,)"
    R"("_CLEAR_CHALLENGER":0})";

void BM_record_write(benchmark::State& state) {
    Server s;
    httplib::Client c("127.0.0.1", s.port);
    int i = 0;
    for (auto _ : state) {
        // Paths cycle through p0 to p63, so the 65th write goes to p0 again and replaces an
        // existing record instead of adding one.
        auto res = c.Put(("/USER/p" + std::to_string(i++ % 64) + "/USER_INFO.json").c_str(), kInfo,
                         "application/json");
        if (!res || res->status != 200) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_record_write)->Unit(benchmark::kMillisecond);

void BM_record_read(benchmark::State& state) {
    Server s;
    httplib::Client c("127.0.0.1", s.port);
    // Fills all 64 paths before the timed loop, so each read asks for a record that was written.
    for (int i = 0; i < 64; ++i)
        c.Put(("/USER/p" + std::to_string(i) + "/USER_INFO.json").c_str(), kInfo, "application/json");
    int i = 0;
    for (auto _ : state) {
        auto res = c.Get(("/USER/p" + std::to_string(i++ % 64) + "/USER_INFO.json").c_str());
        if (!res || res->status != 200) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_record_read)->Unit(benchmark::kMillisecond);

// The game's client: both records written, then both read back, each a libcurl request.
void BM_client_upload_then_restore(benchmark::State& state) {
    // Declared before the client, so the client is destroyed first, while the server still
    // answers.
    Server s;
    platform::CloudConfig config;
    config.address = "http://127.0.0.1:" + std::to_string(s.port);
    std::string error;
    auto db = platform::make_http_cloud(config, error);
    for (auto _ : state) {
        // Counts the four replies down from the client's worker thread, hence the atomic. The
        // callbacks hold it by reference, so the iteration must not end before it reaches zero.
        std::atomic<int> left{4};
        auto done = [&](const platform::CloudReply&) { --left; };
        db->put("USER/bench/USER_INFO", kInfo, done);
        db->put("USER/bench/USER_RELIC",
                R"({"_RELIC_LEVEL":[1,2,3,4,5,0,1,2],"_RELIC_EXP":[1,1,1,1,1,0,1,1]})", done);
        db->get("USER/bench/USER_INFO", done);
        db->get("USER/bench/USER_RELIC", done);
        while (left.load() > 0) std::this_thread::yield();
    }
}
BENCHMARK(BM_client_upload_then_restore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
