// Only plain web addresses go to the browser: the store page comes from a settings file.
#include "platform/browser.h"

#include <gtest/gtest.h>

TEST(Browser, only_http_and_https_addresses_without_spaces_or_control_characters_are_opened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://play.example.org/store/apps/details?id=rimguard", true},
        {"http://example.org/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"HTTPS://EXAMPLE.ORG", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::is_web_address(c.url), c.ok) << c.url;
}
