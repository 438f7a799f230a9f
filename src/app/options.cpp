// Parsing of the command line.
#include "app/options.h"

#include <cstdlib>
#include <string_view>

namespace app {

const char* usage_text() {
    return "usage: rimguard [--profile FILE] [--seed N]\n"
           "       rimguard --headless --script FILE [--seed N] [--profile FILE]\n"
           "       rimguard --screenshot PNG --frames N [--script FILE] [--seed N] [--profile FILE]\n"
           "       rimguard --fuzz N [--seed N] [--profile FILE]   (N random taps; a memory profile unless given)\n"
           "options: --data DIR (authored data), --assets DIR (sprites), --help\n";
}

bool parse_options(int argc, char** argv, Options& out, std::string& error) {
    auto number = [&](std::string_view s, long lo, long hi, long& v) {
        if (s.empty()) return false;
        char* end = nullptr;
        std::string copy(s);
        v = std::strtol(copy.c_str(), &end, 10);
        return *end == '\0' && v >= lo && v <= hi;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return error = std::string(a) + " needs a value", false;
            dst = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--profile") {
            if (!value(out.profile)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--data") {
            if (!value(out.data_dir)) return false;
        } else if (a == "--assets") {
            if (!value(out.asset_dir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!number(v, 0, 4294967295L, n)) return error = "--seed takes a whole number, got '" + v + "'", false;
            out.seed = static_cast<uint32_t>(n);
        } else if (a == "--fuzz") {
            if (!value(v)) return false;
            if (!number(v, 1, 1000000000L, n)) return error = "--fuzz takes a number of actions, got '" + v + "'", false;
            out.fuzz = n;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!number(v, 0, 100000000L, n)) return error = "--frames takes a whole number, got '" + v + "'", false;
            out.frames = static_cast<int>(n);
        } else {
            return error = "unknown option " + std::string(a), false;
        }
    }
    if (out.fuzz > 0 && (out.headless || !out.screenshot.empty() || !out.script.empty()))
        return error = "--fuzz plays on its own; leave out --headless, --script and --screenshot", false;
    if (out.headless && out.script.empty()) return error = "--headless needs --script FILE", false;
    if (out.headless && !out.screenshot.empty()) return error = "--screenshot draws a window; leave out --headless", false;
    return true;
}

}  // namespace app
