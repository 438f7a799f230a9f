// rimguard-cloud: a small server that keeps Rimguard cloud backups (and the shared damage
// leaderboard) for a player or a family, in one SQLite file.
//   rimguard-cloud --port 8765 --db FILE [--token T] [--host ADDRESS]
// The token may also come from the environment (RIMGUARD_CLOUD_TOKEN), which keeps it out of
// the process list. It is never printed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/cloud_server.h"
#include "server/cloud_tree.h"

namespace {

// Turns the command line and environment into server options, opens the tree, binds the socket and
// serves until a signal stops it. Bad usage exits with 64 and a failed open or bind with 1, both
// before anything is served. The signal handler reaches the server through this pointer, which is
// set only while main is about to serve or serving.
cloud::CloudServer* running = nullptr;

void on_signal(int) {
    if (running) running->stop();
}

const char* usage =
    "usage: rimguard-cloud --port PORT --db FILE [--token TOKEN] [--host ADDRESS]\n"
    "  --port PORT     TCP port to listen on (0: any free port, printed at start)\n"
    "  --db FILE       SQLite file that keeps the backups (created when missing)\n"
    "  --token TOKEN   ask every request for \"Authorization: Bearer TOKEN\"\n"
    "                  (or set RIMGUARD_CLOUD_TOKEN)\n"
    "  --host ADDRESS  address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n";

}  // namespace

int main(int argc, char** argv) {
    cloud::ServerOptions options;
    std::string db;
    // Port 0 is a valid request, so a separate flag records whether the option was given.
    bool port_given = false;
    if (const char* env = std::getenv("RIMGUARD_CLOUD_TOKEN")) options.token = env;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value it returns, so the loop does not read that value as an option;
        // null means the line ended.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        const char* v = value();
        if (!v) {
            std::fprintf(stderr, "rimguard-cloud: %s needs a value\n%s", a.c_str(), usage);
            return 64;
        }
        if (a == "--port") {
            char* end = nullptr;
            long p = std::strtol(v, &end, 10);
            // The end pointer catches trailing text such as "80x", and a number too large for long
            // is clamped by strtol and so fails the upper bound.
            if (*v == '\0' || *end != '\0' || p < 0 || p > 65535) {
                std::fprintf(stderr, "rimguard-cloud: --port takes 0..65535, got '%s'\n", v);
                return 64;
            }
            options.port = static_cast<int>(p);
            port_given = true;
        } else if (a == "--db") {
            db = v;
        } else if (a == "--token") {
            options.token = v;
        } else if (a == "--host") {
            options.host = v;
        } else {
            std::fprintf(stderr, "rimguard-cloud: unknown option %s\n%s", a.c_str(), usage);
            return 64;
        }
    }
    if (db.empty() || !port_given) {
        std::fprintf(stderr, "rimguard-cloud: --port and --db are needed\n%s", usage);
        return 64;
    }
    std::string error;
    auto tree = cloud::CloudTree::open(db, error);
    if (!tree) {
        std::fprintf(stderr, "rimguard-cloud: %s\n", error.c_str());
        return 1;
    }
    options.log = [](const std::string& line) { std::fprintf(stderr, "rimguard-cloud: %s\n", line.c_str()); };
    bool open_to_all = options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1";
    // The options are passed by value, so host and token can still be read below. The server is
    // declared after the tree it refers to and is therefore destroyed first.
    cloud::CloudServer server(*tree, options);
    int port = server.bind(error);
    if (port < 0) {
        std::fprintf(stderr, "rimguard-cloud: %s\n", error.c_str());
        return 1;
    }
    if (open_to_all && options.token.empty())
        std::fprintf(stderr, "rimguard-cloud: warning: listening beyond this machine without a token\n");
    std::printf("rimguard-cloud: serving %s on http://%s:%d%s\n", db.c_str(), options.host.c_str(), port,
                options.token.empty() ? "" : " (token required)");
    // Output to a pipe is buffered, so without the flush a parent process might not see the chosen
    // port while the server runs.
    std::fflush(stdout);
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
    running = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    server.serve();
    // The handlers stay installed, so the pointer is cleared before the server is destroyed and a
    // late signal does nothing.
    running = nullptr;
    return 0;
}
