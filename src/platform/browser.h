// Opening a web page in the device's browser. browser() is the context's; the built-in one
// only writes the address to the engine log (tests and scripted runs never start a browser);
// the window program puts the desktop one in its context, which hands http(s) addresses to
// xdg-open, and the page its own.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Browser {
  public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

// Is the address one to hand to a browser: http:// or https://, no spaces or control characters.
bool is_web_address(const std::string& url);
// The desktop browser: xdg-open started without a shell, for web addresses only.
std::unique_ptr<Browser> make_desktop_browser();
// The page's: a web address opens in a new tab of the browser the game runs in.
std::unique_ptr<Browser> make_page_browser();
// The built-in one: the address goes to the engine log only.
std::unique_ptr<Browser> make_log_browser();

Browser& browser();  // the browser of the context bound to this thread

}  // namespace platform
