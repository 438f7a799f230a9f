// The page's browser: a web address opens in a new tab, cut off from the game's page.
#include <emscripten.h>

#include <cstdio>

#include "platform/browser.h"

namespace platform {
namespace {

class PageBrowser : public Browser {
  public:
    void open(const std::string& url) override {
        if (!is_web_address(url)) {
            std::fprintf(stderr, "rimguard: not a web address, not opened: %s\n", url.c_str());
            return;
        }
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    }
};

}  // namespace

std::unique_ptr<Browser> make_page_browser() {
    return std::make_unique<PageBrowser>();
}

}  // namespace platform
