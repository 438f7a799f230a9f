// The built-in (logging) browser, and the check of a web address.
#include "platform/browser.h"

#include "engine/engine.h"
#include "platform/context.h"

namespace platform {
namespace {

// Logs page requests instead of opening them, checks web addresses, and picks the context's
// browser, with the built-in one as fallback.
class LogBrowser : public Browser {
  public:
    void open(const std::string& url) override {
        if (engine::Engine* e = engine::Engine::current_or_null()) e->log("open page " + url);
    }
};

}  // namespace

bool is_web_address(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme) return false;
    // Unsigned, because bytes of 0x80 and above could otherwise be negative and be refused as
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

std::unique_ptr<Browser> make_log_browser() {
    return std::make_unique<LogBrowser>();
}

Browser& browser() {
    PlatformContext& c = context();
    return c.browser ? *c.browser : *c.own_browser;
}

}  // namespace platform
