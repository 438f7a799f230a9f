// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary folder, listening
// only on a socket in that folder (no TCP port at all), run as an unprivileged user (as root, the
// test drops to "nobody" for initdb and postgres, which refuse to run as root), stopped and
// removed by the destructor, and killed with the test process whatever happens.
// available() is false, with the reason in `why`, where PostgreSQL is not installed.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace rimguard::tests {

class OwnPostgres {
  public:
    explicit OwnPostgres(std::filesystem::path folder) : dir_(std::move(folder)) {
        bin_ = find_bin();
        if (bin_.empty()) {
            why = "PostgreSQL is not installed (tools/setup-debian.sh installs the package postgresql)";
            return;
        }
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                why = "running as root and there is no user 'nobody' to run PostgreSQL as";
                return;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            if (chown(dir_.c_str(), uid_, gid_) != 0) {
                why = "cannot hand " + dir_.string() + " to 'nobody'";
                return;
            }
        }
        const std::string data = (dir_ / "data").string();
        if (run({(bin_ / "initdb").string(), "-D", data, "-U", "cloud", "--auth=trust", "-E", "UTF8",
                 "--no-sync", "--no-instructions"},
                true) != 0) {
            why = "initdb failed";
            return;
        }
        pid_ = start({(bin_ / "postgres").string(), "-D", data, "-k", dir_.string(), "-c",
                      "listen_addresses=", "-c", "fsync=on", "-p", "5432"});
        // Ready when its socket appears (at most 30 s).
        const auto socket = dir_ / ".s.PGSQL.5432";
        for (int i = 0; i < 3000 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!std::filesystem::exists(socket)) {
            why = "postgres did not start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ok_ = true;
    }
    ~OwnPostgres() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);  // fast shutdown
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    OwnPostgres(const OwnPostgres&) = delete;
    OwnPostgres& operator=(const OwnPostgres&) = delete;

    bool available() const { return ok_; }
    // The address for rimguard-cloud --db (the socket folder as the host).
    std::string address() const {
        return "postgresql://cloud@/postgres?host=" + dir_.string() + "&port=5432";
    }

    std::string why;

  private:
    static std::filesystem::path find_bin() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "initdb")) return e.path() / "bin";
        return {};
    }
    // In a child as the unprivileged user, with the test's end as its end.
    pid_t start(const std::vector<std::string>& args, bool quiet = true) const {
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (uid_ != 0) {
                if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
            }
            if (quiet) {
                freopen("/dev/null", "w", stdout);
                freopen((dir_ / "server.log").c_str(), "a", stderr);
            }
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
    int run(const std::vector<std::string>& args, bool quiet) const {
        pid_t pid = start(args, quiet);
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir_;
    std::filesystem::path bin_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace rimguard::tests
