// The built-in (logging) browser, and the check of a web address.
#include "platform/browser.h"

#include "engine/engine.h"

namespace platform {
namespace {

class LogBrowser : public Browser {
  public:
    void open(const std::string& url) override {
        if (engine::Engine* e = engine::Engine::current_or_null()) e->log("open page " + url);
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

Browser& browser() {
    static LogBrowser built_in;
    return g_browser ? *g_browser : built_in;
}

void set_browser(Browser* b) {
    g_browser = b;
}

}  // namespace platform
