// The built-in (logging) browser and the desktop one (xdg-open, no shell in between).
#include "platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "engine/engine.h"

extern char** environ;

namespace platform {
namespace {

class LogBrowser : public Browser {
  public:
    void open(const std::string& url) override {
        if (engine::Engine* e = engine::Engine::current_or_null()) e->log("open page " + url);
    }
};

class DesktopBrowser : public Browser {
  public:
    void open(const std::string& url) override {
        if (!is_web_address(url)) {
            std::fprintf(stderr, "rimguard: not a web address, not opened: %s\n", url.c_str());
            return;
        }
        // The address is one argument of xdg-open: nothing in it reaches a shell.
        std::string prog = "xdg-open", arg = url;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            std::fprintf(stderr, "rimguard: cannot start xdg-open for %s\n", url.c_str());
        else
            std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaped when it ends
    }
};

Browser* g_browser = nullptr;

}  // namespace

bool is_web_address(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

std::unique_ptr<Browser> make_desktop_browser() {
    return std::make_unique<DesktopBrowser>();
}

Browser& browser() {
    static LogBrowser built_in;
    return g_browser ? *g_browser : built_in;
}

void set_browser(Browser* b) {
    g_browser = b;
}

}  // namespace platform
