// Cloud servers for the tests, all on 127.0.0.1 at a free port, stopped by their destructor:
// LoopbackCloud is the real rimguard-cloud server (in this process, on a temporary database);
// StubCloud answers every request with what a test wants, for answers the real server never gives.
// CloudBackupTest is a headless engine with the kept service managers on a memory profile, and
// the scenes' screens for the services.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/dont_destroy.h"
#include "core/scene_names.h"
#include "engine/engine.h"
#include "engine/engine_fixture.h"
#include "platform/context.h"
#include "platform/profile_store.h"
#include "platform/service_state.h"
#include "scenes/service_screens.h"
#include "server/cloud_server.h"
#include "server/cloud_tree.h"
#include "services/mng_gpgs.h"
#include "services/mng_server.h"
#include "services/services_config.h"
#include "support/run_binary.h"

namespace rimguard::tests {

inline std::filesystem::path temp_path(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() /
           ("rimguard-" + std::to_string(::getpid()) + "-" + name + "-" + what);
}

struct LoopbackCloud {
    std::filesystem::path db;
    std::unique_ptr<cloud::CloudTree> tree;
    std::unique_ptr<cloud::CloudServer> server;
    std::thread thread;
    int port = -1;
    std::mutex log_mutex;
    std::vector<std::string> log;  // "GET /USER/k/USER_INFO.json 200"

    explicit LoopbackCloud(const std::string& token = "", const std::string& tag = "cloud.db")
        : LoopbackCloud([&](cloud::ServerOptions& o) { o.token = token; }, tag) {}
    // With options of the test's own (bounds, a web folder, ...).
    explicit LoopbackCloud(const std::function<void(cloud::ServerOptions&)>& adjust,
                           const std::string& tag = "cloud.db")
        : db(temp_path(tag)) {
        remove_files();
        std::string error;
        tree = cloud::CloudTree::open(db.string(), error);
        if (!tree) throw std::runtime_error(error);
        cloud::ServerOptions o;
        o.threads = 2;
        adjust(o);
        start(o);
    }
    void start(cloud::ServerOptions o) {
        o.host = "127.0.0.1";
        o.port = 0;
        o.log = [this](const std::string& line) {
            std::lock_guard lock(log_mutex);
            log.push_back(line);
        };
        server = std::make_unique<cloud::CloudServer>(*tree, o);
        std::string error;
        port = server->bind(error);
        if (port < 0) throw std::runtime_error(error);
        thread = std::thread([this] { server->serve(); });
    }
    ~LoopbackCloud() {
        server->stop();
        thread.join();
        server.reset();
        tree.reset();
        remove_files();
    }
    void remove_files() {
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + ext);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::vector<std::string> requests() {
        std::lock_guard lock(log_mutex);
        return log;
    }
    // Writes JSON at a path directly ("USER/k/USER_INFO").
    void put(const std::string& path, const std::string& json) {
        httplib::Client c("127.0.0.1", port);
        auto res = c.Put(("/" + path + ".json").c_str(), json, "application/json");
        if (!res || res->status != 200) throw std::runtime_error("put failed: " + path);
    }
    std::string get(const std::string& path) {
        httplib::Client c("127.0.0.1", port);
        auto res = c.Get(("/" + path + ".json").c_str());
        return res ? res->body : "";
    }
};

struct StubCloud {
    httplib::Server http;
    std::thread thread;
    int port = -1;
    // Every answer: status, body, and a delay in milliseconds before it.
    int status = 200;
    std::string body = "null";
    int delay_ms = 0;
    std::mutex mutex;
    std::vector<std::string> targets;  // raw request targets, as they arrived

    StubCloud() {
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                targets.push_back(req.target);
            }
            if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            res.status = status;
            res.set_content(body, "application/json");
        };
        http.Get(".*", answer);
        http.Put(".*", answer);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StubCloud() {
        http.stop();
        thread.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return targets;
    }
};

// The rimguard-cloud program itself on a free loopback port; SIGTERM at the end (and it dies with
// the test process whatever happens).
struct CloudProgram {
    std::filesystem::path db;
    pid_t pid = -1;
    int port = -1;
    std::string first_line;
    int exit_status = -1;

    explicit CloudProgram(std::filesystem::path file) : db(std::move(file)) {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], 1);
            close(out[0]);
            execl(RIMGUARD_CLOUD_BINARY, "rimguard-cloud", "--port", "0", "--db", db.c_str(), "--host",
                  "127.0.0.1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char ch;
        while (read(out[0], &ch, 1) == 1 && ch != '\n') first_line += ch;
        close(out[0]);
        size_t colon = first_line.rfind(':');
        if (colon != std::string::npos) port = std::atoi(first_line.c_str() + colon + 1);
    }
    // Stops it; the exit status from waitpid.
    int stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &exit_status, 0);
            pid = -1;
        }
        return exit_status;
    }
    ~CloudProgram() {
        stop();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + ext);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string get(const std::string& path) {
        httplib::Client c("127.0.0.1", port);
        auto res = c.Get(("/" + path + ".json").c_str());
        return res ? res->body : "";
    }
};

// The built game, headless, on a script of tests/scripts with a profile and a settings file.
using GameRun = BinaryRun;

inline GameRun run_game(const std::string& script, const std::filesystem::path& profile,
                        const std::filesystem::path& settings) {
    return run_headless_script(script_in_dir(script), profile.string(), Stderr::Drop,
                               "--settings " + quoted(settings.string()));
}

// A loopback port that nothing listens on (bound, never listened on, then closed): connecting
// is refused at once.
inline int closed_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

struct CloudBackupTest : EngineTest {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    std::unique_ptr<platform::ServiceState> state = platform::make_memory_service_state();
    ServicesConfig saved_config = services_config();

    CloudBackupTest() {
        platform::context().profile = store.get();
        platform::context().service_state = state.get();
        ServicesConfig& c = services_config();
        c = ServicesConfig{};
        c.player_key = "player-one";
        c.player_name = "하나";
        c.online = [] { return true; };
        c.cloud_connect_timeout_ms = 1000;
        c.cloud_request_timeout_ms = 1500;
        scenes::install_service_screens();
        for (const char* name : {scenes::kLobbyScene, scenes::kBattleScene, scenes::kLogoScene})
            e.register_scene(name, [](engine::Node&) {});
        e.load_scene_now(scenes::kLogoScene);
        engine::Node* server = e.scene_root().create_child("MNG_SERVER");
        server->add<MNG_SERVER>();
        server->add<DontDestroy>();
        engine::Node* gpgs = e.scene_root().create_child("MNG_GPGS");
        gpgs->add<MNG_GPGS>();
        gpgs->add<DontDestroy>();
        frames(1);
    }
    ~CloudBackupTest() override {
        e.load_scene_now(scenes::kLogoScene);
        for (auto& kept : e.kept_root().children()) e.destroy_now(kept.get());
        e.frame(1.0 / 60.0);
        platform::context().profile = nullptr;
        platform::context().service_state = nullptr;
        services_config() = saved_config;
    }

    MNG_SERVER& server() { return *MNG_SERVER::H(); }
    void connect(const std::string& address) {
        services_config().cloud_address = address;
        server().INIT_SERVER();
    }
    // Steps frames until every request has completed and been applied (at most 10 s).
    void settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server().busy() && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frames(2);
        ASSERT_FALSE(server().busy()) << "the cloud requests did not settle";
    }
    // Every catalogue value and the sync record, to compare before and after.
    std::string snapshot();
};

}  // namespace rimguard::tests
