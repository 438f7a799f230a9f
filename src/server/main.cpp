// rimguard-cloud: the server that keeps Rimguard cloud backups (and the shared damage
// leaderboard): for a family in one SQLite file, or for many players as several processes on one
// PostgreSQL database behind a TLS proxy.
//   rimguard-cloud --port 8765 --db FILE|postgresql://... [--token T] [--host ADDRESS] [--web DIR]
// The token may also come from the environment (RIMGUARD_CLOUD_TOKEN), which keeps it out of
// the process list. It is never printed.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/cloud_server.h"
#include "server/cloud_tree.h"

namespace {

// Turns the command line and one environment variable into server options, opens the document tree
// and runs the server on it. The order matters: every option is checked before the store is
// opened, the store is opened before the port is bound, and the address is printed only when
// binding has given the real port. A bad command line ends with status 64, a store or port that
// cannot be used with status 1, each with a message on stderr.
const char* usage =
    "usage: rimguard-cloud --port PORT --db FILE|postgresql://... [--token TOKEN] [--host ADDRESS]\n"
    "                      [--web DIR] [--threads N] [--allow-origin ORIGIN]\n"
    "  --port PORT     TCP port to listen on (0: any free port, printed at start)\n"
    "  --db WHERE      SQLite file that keeps the backups (created when missing), or a PostgreSQL\n"
    "                  address (postgresql://user@host/dbname) that several servers can share\n"
    "  --token TOKEN   ask every request for \"Authorization: Bearer TOKEN\"\n"
    "                  (or set RIMGUARD_CLOUD_TOKEN)\n"
    "  --host ADDRESS  address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --web DIR       also serve the built web game in DIR (index.html, .wasm, .js, ...)\n"
    "  --threads N     threads answering requests (default 4)\n"
    "  --allow-origin ORIGIN  the only web origin allowed to call (default: any, \"*\")\n";

// The store's address for the log: a password in a PostgreSQL address is left out.
std::string shown(const std::string& where) {
    size_t scheme = where.find("://");
    size_t at = where.find('@');
    // Without both marks in this order there is no user part, as in a plain file name, and the
    // text is shown whole.
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return where;
    size_t colon = where.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return where;
    return where.substr(0, colon) + ":***" + where.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
    cloud::ServerOptions options;
    std::string db;
    bool port_given = false;
    // Read before the arguments, so a --token on the command line replaces it.
    if (const char* env = std::getenv("RIMGUARD_CLOUD_TOKEN")) options.token = env;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` on to the value, so the loop does not read the value as the next option.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        // The value is fetched before the name is looked up, so an unknown option in last place is
        // reported as needing a value. --help is handled above because it takes none.
        const char* v = value();
        if (!v) {
            std::fprintf(stderr, "rimguard-cloud: %s needs a value\n%s", a.c_str(), usage);
            return 64;
        }
        if (a == "--port") {
            char* end = nullptr;
            long p = std::strtol(v, &end, 10);
            // An empty text, trailing characters ("80x") and numbers out of range are all refused;
            // strtol clamps an overflowing number, which then fails the upper bound.
            if (*v == '\0' || *end != '\0' || p < 0 || p > 65535) {
                std::fprintf(stderr, "rimguard-cloud: --port takes 0..65535, got '%s'\n", v);
                return 64;
            }
            options.port = static_cast<int>(p);
            // Port 0 is a valid choice, so options.port alone could not tell whether the option
            // was given.
            port_given = true;
        } else if (a == "--db") {
            db = v;
        } else if (a == "--token") {
            options.token = v;
        } else if (a == "--host") {
            options.host = v;
        } else if (a == "--web") {
            options.web_dir = v;
        } else if (a == "--allow-origin") {
            options.allow_origin = v;
        } else if (a == "--threads") {
            // atoi gives 0 for a text without a number, which the lower bound refuses.
            int n = std::atoi(v);
            if (n < 1 || n > 256) {
                std::fprintf(stderr, "rimguard-cloud: --threads takes 1..256, got '%s'\n", v);
                return 64;
            }
            options.threads = n;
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
    options.stop_on_signals = true;
    // Room for the connections the server holds (each a descriptor).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Read again because raising the limit may have been refused. The server gets at most the
    // limit less 64 connections, so 1024 descriptors allow 960. An unlimited value is left out: on
    // Linux it would turn into -1 in the cast and make the maximum negative.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        options.connections_max =
            std::min<long>(options.connections_max, static_cast<long>(files.rlim_cur) - 64);
    bool open_to_all = options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1";
    // Declared after the tree, so it is destroyed before the tree it was given.
    cloud::CloudServer server(*tree, options);
    int port = server.bind(error);
    if (port < 0) {
        std::fprintf(stderr, "rimguard-cloud: %s\n", error.c_str());
        return 1;
    }
    if (open_to_all && options.token.empty())
        std::fprintf(stderr, "rimguard-cloud: warning: listening beyond this machine without a token\n");
    std::printf("rimguard-cloud: serving %s on http://%s:%d%s\n", shown(db).c_str(), options.host.c_str(),
                port, options.token.empty() ? "" : " (token required)");
    // Output to a pipe is held in a buffer, so without the flush a process waiting for the port
    // number might not see it while the server runs.
    std::fflush(stdout);
    server.serve();
    return 0;
}
