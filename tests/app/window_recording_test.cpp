// The played window records: a script plays in the real window under an X server, the window
// plays on in real time until it is closed, and the recording replays headless to the same
// digest. Uses the display the test command provides, or starts Xvfb itself; skipped when no X
// server can be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "play/replay.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A child process with its output on a pipe; killed and reaped when it goes out of scope.
struct Child {
    pid_t pid = -1;
    int out = -1;
    ~Child() {
        if (out >= 0) ::close(out);
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Starts argv[0] with `env` added; its standard output comes back on child.out, its error output
// goes to /dev/null.
bool spawn(Child& child, const std::vector<std::string>& argv, const std::vector<std::string>& env,
           int extra_fd = -1) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(fds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != extra_fd) ::close(fd);
        for (const std::string& kv : env) ::putenv(const_cast<char*>(kv.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    child.pid = pid;
    child.out = fds[0];
    return true;
}

// Reads from fd until `want` has appeared in what was read or the time is up.
bool read_until(int fd, const std::string& want, std::string& got, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (got.find(want) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// Waits for the child's end; false (and the child killed) when it outlives the limit.
bool wait_for(Child& child, int& status, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// An X server for the test: the test command's own display, or an Xvfb started here. `why` says
// why there is none.
struct Display {
    std::string name;
    Child server;
};
bool find_display(Display& d, std::string& why) {
    if (const char* env = std::getenv("DISPLAY"); env && *env) {
        d.name = env;
        return true;
    }
    // Xvfb picks a free display number itself and writes it to the pipe it is given.
    int fds[2];
    if (::pipe(fds) != 0) return why = "no pipe", false;
    const std::string fd = std::to_string(fds[1]);
    const bool started = spawn(
        d.server, {"Xvfb", "-displayfd", fd, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"}, {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    const bool told = started && read_until(fds[0], "\n", number, std::chrono::seconds(10));
    ::close(fds[0]);
    if (!told) return why = "no display, and Xvfb could not be started", false;
    d.name = ":" + number.substr(0, number.find('\n'));
    return true;
}

}  // namespace

TEST(WindowRecording, a_script_played_in_the_window_and_closed_there_replays_headless_to_the_same_digest) {
    Display display;
    std::string why;
    if (!find_display(display, why)) GTEST_SKIP() << why;
    const fs::path dir = fs::temp_directory_path() / ("rimguard-window-rec-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path rec = dir / "window.rec";
    const std::string marker = "state MNG_OBJECT._GAME_SPEED = ";

    Child game;
    ASSERT_TRUE(spawn(game,
                      {RIMGUARD_BINARY, "--script", rimguard::tests::script_in_dir("window_recording.txt"),
                       "--record", rec.string(), "--profile", (dir / "window.db").string()},
                      {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy"}));
    std::string printed;
    ASSERT_TRUE(read_until(game.out, marker, printed, std::chrono::seconds(60)))
        << "the window did not play the script: " << printed;
    // The player's part: the battle runs on in real time for a while, then the window is closed
    // (the signal reaches SDL as a quit, as the window's close button does).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_EQ(::kill(game.pid, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(wait_for(game, status, std::chrono::seconds(20))) << "the window did not close";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    app::Recording r;
    ASSERT_TRUE(app::load_recording(rec.string(), r, why)) << why;
    int taps = 0;
    uint64_t last_input = 0;
    for (const app::RecordedInput& in : r.inputs) {
        taps += in.kind == app::RecordedInput::Kind::Tap;
        last_input = std::max(last_input, in.frame);
    }
    EXPECT_EQ(taps, 7);
    EXPECT_GT(r.end_frame, last_input + 30) << "the window played on after the script";

    const rimguard::tests::BinaryRun replay =
        rimguard::tests::run_program(RIMGUARD_BINARY, "--replay " + rimguard::tests::quoted(rec.string()));
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(replay.out.find("digest " + r.digest + " (the same as recorded)"), std::string::npos)
        << replay.out;
    fs::remove_all(dir);
}
