// Parsing of the command line.
#include "app/options.h"

#include <cstdlib>
#include <random>
#include <string_view>

namespace app {

// Written by hand apart from the parser: an option added to parse_options() must be added here
// too. main() prints it to stdout for --help and to stderr after an error.
const char* usage_text() {
    return "usage: rimguard [--profile FILE] [--seed N] [--script FILE] [--record FILE]\n"
           "       rimguard --headless --script FILE [--seed N] [--profile FILE]\n"
           "       rimguard --screenshot PNG --frames N [--script FILE] [--seed N] [--profile FILE]\n"
           "       rimguard --render-bench --script FILE --frames N [--seed N] [--profile FILE]\n"
           "       rimguard --autoplay [--mode NAME|VALUE] [--seeds A-B] [--speed 1..4] [--jobs N]\n"
           "                [--profile FILE] [--report FILE] [--record FILE] [--campaign N [--step-back N]]\n"
           "                [--player plain|novice|careless]\n"
           "       rimguard --replay FILE\n"
           "       rimguard --fuzz N [--seed N] [--profile FILE]   (N random taps; a memory profile unless "
           "given)\n"
           "options: --settings FILE (deployment settings), --data DIR (authored data), --assets DIR "
           "(sprites),\n"
           "         --memory-profile (a fresh profile in memory, never written),\n"
           "         --language ko|en|auto (the texts' language; the settings file's otherwise),\n"
           "         --fps (frame-time overlay), --window WxH (window size), --whole-frames (no partial "
           "redraws),\n"
           "         --record FILE (window too),\n"
           "         --tables (the mode and rarity tables as JSON, for the tools), --version, --help\n";
}

// Works in two passes: the loop reads the options in any order, then the checks below it compare
// them with each other. It stops at the first problem with error set, and out may be partly filled
// by then, so the caller must not use it after a false. An option given twice keeps its last
// value.
bool parse_options(int argc, char** argv, Options& out, std::string& error) {
    // Reads a whole decimal number into v and accepts it only from lo to hi, both included.
    auto number = [&](std::string_view s, long long lo, long long hi, long long& v) {
        // Needed because strtoll stops at once on an empty string, right at its terminating zero,
        // and the test below would accept it as 0. It is what refuses the missing width in "x720".
        if (s.empty()) return false;
        char* end = nullptr;
        // A string_view need not end in a zero byte, which strtoll relies on; the views cut from
        // --window do not end where their number does.
        std::string copy(s);
        v = std::strtoll(copy.c_str(), &end, 10);
        // Anything left after the digits fails, as the "k" in "12k". A number too big for long
        // long comes back as the largest one, which is above every hi used here, so it is refused
        // as well.
        return *end == '\0' && v >= lo && v <= hi;
    };
    // Kept apart from the seed itself because 0 is a valid seed, so no value of out.seed could
    // mean "not given".
    bool seed_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as the value of option a and moves i past it, so the loop does
        // not read it as an option. The comma operator sets the message and still returns false, a
        // form used throughout this function.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return error = std::string(a) + " needs a value", false;
            dst = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--render-bench") {
            out.render_bench = true;
        } else if (a == "--memory-profile") {
            out.memory_profile = true;
        } else if (a == "--fps") {
            out.fps = true;
        } else if (a == "--whole-frames") {
            out.whole_frames = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            // "1280x720" splits at index 4 into 1280 and 720. In "1280x720x2" the height part is
            // "720x2", which number() refuses for its trailing text.
            size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !number(std::string_view(v).substr(0, x), 90, 16384, w) ||
                !number(std::string_view(v).substr(x + 1), 160, 16384, h))
                return error = "--window takes WIDTHxHEIGHT in pixels (at least 90x160), got '" + v + "'",
                       false;
            out.window_w = static_cast<int>(w), out.window_h = static_cast<int>(h);
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--tables") {
            out.tables = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--profile") {
            if (!value(out.profile)) return false;
        } else if (a == "--settings") {
            if (!value(out.settings)) return false;
        } else if (a == "--language") {
            if (!value(out.language)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--data") {
            if (!value(out.data_dir)) return false;
        } else if (a == "--assets") {
            if (!value(out.asset_dir)) return false;
        } else if (a == "--seed") {
            seed_given = true;
            if (!value(v)) return false;
            // The upper limit is the largest uint32_t, so the cast below loses nothing; the seeds
            // of --seeds have the same limit.
            if (!number(v, 0, 4294967295L, n))
                return error = "--seed takes a whole number, got '" + v + "'", false;
            out.seed = static_cast<uint32_t>(n);
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--mode") {
            if (!value(out.mode)) return false;
        } else if (a == "--seeds") {
            if (!value(v)) return false;
            // With no dash the whole text serves as both ends, so "5" plays seed 5 alone. The
            // first end is read first and becomes the lower limit of the second: "3-7" gives 3 to
            // 7, while "7-3" fails because 3 is below 7.
            const size_t dash = v.find('-');
            long long from = 0, to = 0;
            if (!number(v.substr(0, dash), 0, 4294967295L, from) ||
                !number(dash == std::string::npos ? v : v.substr(dash + 1), from, 4294967295L, to))
                return error = "--seeds takes A-B with A <= B, got '" + v + "'", false;
            out.seed_from = static_cast<uint32_t>(from);
            out.seed_to = static_cast<uint32_t>(to);
        } else if (a == "--speed") {
            if (!value(v)) return false;
            if (!number(v, 1, 4, n)) return error = "--speed takes 1 to 4, got '" + v + "'", false;
            out.speed = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            if (!number(v, 1, 1024, n)) return error = "--jobs takes a whole number, got '" + v + "'", false;
            out.jobs = static_cast<int>(n);
        } else if (a == "--campaign") {
            if (!value(v)) return false;
            // Starts at 1 because main() takes a campaign above 0 as the sign that one was asked
            // for.
            if (!number(v, 1, 100000, n))
                return error = "--campaign takes a number of battles, got '" + v + "'", false;
            out.campaign = static_cast<int>(n);
        } else if (a == "--step-back") {
            if (!value(v)) return false;
            // Unlike the other counts of an autoplay run, 0 is allowed here and has a meaning of
            // its own: never step back.
            if (!number(v, 0, 100000, n))
                return error = "--step-back takes a number of losses (0: never), got '" + v + "'", false;
            out.step_back = static_cast<int>(n);
        } else if (a == "--player") {
            if (!value(out.player)) return false;
            // Checked here so that a misspelt player stops the program before a battle starts;
            // --mode is passed on as text without a check.
            if (out.player != "plain" && out.player != "novice" && out.player != "careless")
                return error = "--player takes plain, novice or careless, got '" + out.player + "'", false;
        } else if (a == "--report") {
            if (!value(out.report)) return false;
        } else if (a == "--record") {
            if (!value(out.record)) return false;
        } else if (a == "--replay") {
            if (!value(out.replay)) return false;
        } else if (a == "--fuzz") {
            if (!value(v)) return false;
            // Zero is refused because the rest of the program tells a fuzz run by fuzz > 0.
            if (!number(v, 1, 1000000000L, n))
                return error = "--fuzz takes a number of actions, got '" + v + "'", false;
            out.fuzz = n;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero passes here, as only --render-bench insists on at least one frame; that is
            // tested after the loop, when both options are known.
            if (!number(v, 0, 100000000L, n))
                return error = "--frames takes a whole number, got '" + v + "'", false;
            out.frames = static_cast<int>(n);
        } else {
            return error = "unknown option " + std::string(a), false;
        }
    }
    // These checks must wait for the end of the loop, since either option of a pair may come
    // first.
    if (out.autoplay && !out.replay.empty())
        return error = "--autoplay and --replay do not go together", false;
    if (out.fuzz > 0 && (out.headless || !out.screenshot.empty() || !out.script.empty()))
        return error = "--fuzz plays on its own; leave out --headless, --script and --screenshot", false;
    // A scripted run (headless, a screenshot, a benchmark, the fuzz) never plays on the player's
    // own profile: a fresh one in memory unless it is given one.
    if (scripted_run(out) && out.profile.empty()) out.memory_profile = true;
    // The line above sets memory_profile only when no profile is named, so this error appears only
    // when both options were typed.
    if (out.memory_profile && !out.profile.empty())
        return error = "--memory-profile keeps the profile in memory; leave out --profile", false;
    if (out.headless && out.script.empty()) return error = "--headless needs --script FILE", false;
    if (out.headless && !out.screenshot.empty())
        return error = "--screenshot draws a window; leave out --headless", false;
    if (out.render_bench && (out.headless || !out.screenshot.empty()))
        return error = "--render-bench draws a window; leave out --headless and --screenshot", false;
    // The number of frames is what ends the benchmark's measurement, so it cannot be left out.
    if (out.render_bench && out.frames <= 0)
        return error = "--render-bench needs --frames N (1 or more)", false;
    // The played game draws anew at each launch (a recording keeps the seed); everything else
    // replays the same draws from --seed.
    if (!seed_given && played_game(out)) out.seed = std::random_device{}();
    return true;
}

// Decides in parse_options() whether a run without --profile gets a profile in memory. A window
// with --script alone is not included, so that run does not get one unless --memory-profile asks
// for it.
bool scripted_run(const Options& o) {
    return o.headless || !o.screenshot.empty() || o.render_bench || o.fuzz > 0;
}

// Wider than scripted_run(): replays and autoplay count too, though parse_options() does not force
// a memory profile on them.
bool own_settings_only(const Options& o) {
    return scripted_run(o) || !o.replay.empty() || o.autoplay;
}

// Not the opposite of scripted_run(): a window driven by --script is neither. It keeps the fixed
// seed, so the script meets the same draws each time, while a played game gets a random one. A new
// kind of run that must be repeatable has to be excluded here.
bool played_game(const Options& o) {
    return !scripted_run(o) && o.script.empty() && !o.autoplay && o.replay.empty();
}

}  // namespace app
