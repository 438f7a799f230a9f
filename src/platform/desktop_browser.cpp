// The desktop browser: xdg-open, with no shell in between.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "platform/browser.h"

extern char** environ;

namespace platform {
namespace {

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

}  // namespace

std::unique_ptr<Browser> make_desktop_browser() {
    return std::make_unique<DesktopBrowser>();
}

}  // namespace platform
