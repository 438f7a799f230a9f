// main(): the window (SDL, loaded as a module) or the headless runner, chosen by the command line.
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "core/mng_enum.h"
#include "core/tower_table.h"
#include "core/version.h"
#include "play/autoplay.h"
#include "play/fuzz.h"
#include "play/replay.h"
#include "play/runner.h"

#ifdef RIMGUARD_WITH_SDL
#include "app/window_module.h"
#endif

namespace {

// The mode and rarity tables for the tools in tools/ (they read them here instead of listing them).
std::string game_tables_json() {
    // ordered_json keeps the keys in the order they are inserted here; the plain json type would
    // sort them.
    nlohmann::ordered_json j;
    j["modes"] = nlohmann::ordered_json::array();
    for (const rimguard::GameMode& m : rimguard::game_modes)
        j["modes"].push_back({{"name", m.name},
                              {"value", m.value},
                              {"reward_exp", m.reward_exp},
                              {"reward_ticket", m.reward_ticket},
                              {"reward_diamond", m.reward_diamond},
                              {"caption", m.caption}});
    j["rarities"] = nlohmann::ordered_json::array();
    // A rarity's value is its row index, so reordering rarity_table changes the numbers the tools
    // read.
    for (size_t r = 0; r < rimguard::rarity_table.size(); ++r) {
        const rimguard::RarityRow& row = rimguard::rarity_table[r];
        // Six hex digits and the terminating zero take seven bytes. The padding keeps leading
        // zeros: 0x00FF00 is written as "00FF00", not "FF00".
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(row.colour));
        j["rarities"].push_back(
            {{"name", row.name}, {"value", r}, {"caption", row.caption}, {"colour", colour}});
    }
    return j.dump();
}

// Exit status 2 means the script could not be loaded or failed while running, 1 that the recording
// could not be finished. The recorder is declared before the runner, so it outlives the hook that
// refers to it.
int run_headless(app::Program& program) {
    std::unique_ptr<app::Recorder> recorder;
    if (!program.options().record.empty())
        recorder = std::make_unique<app::Recorder>(program.engine(), program.options().seed);
    app::ScriptRunner runner(program.engine(), std::cout);
    // Hooked up before the script runs, so that its commands reach the recorder too.
    if (recorder) runner.on_command = [&](const std::string& c) { recorder->script_command(c); };
    if (!runner.load_file(program.options().script) || !runner.run()) {
        std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
        return 2;
    }
    // Reached only after the script has succeeded; a failed script returns above without finishing
    // the recording.
    if (recorder && !recorder->finish(program.options().record)) return 1;
    return 0;
}

// Random taps until N actions have run or an invariant breaks (exit status 3).
int run_fuzz(app::Program& program) {
    const app::Options& o = program.options();
    // The seed is repeated in the failure message because it is what a second run needs to draw
    // the same taps. Without --seed a fuzz run keeps the default seed, as played_game() is false
    // for it.
    app::TapFuzzer fuzzer(program.engine(), o.seed);
    const bool held = fuzzer.run(o.fuzz);
    // Printed before the verdict, so a failed run shows its summary as well.
    fuzzer.print_summary(std::cout);
    if (!held) {
        std::fprintf(stderr, "rimguard: fuzz seed %u: %s\n", o.seed, fuzzer.failure().c_str());
        return 3;
    }
    std::cout << "fuzz: every invariant held\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    // Parsing covers the whole line before an option is acted on, so a wrong option beside --help
    // still ends with status 64, the usual code for a usage error.
    if (!app::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "rimguard: %s\n%s", error.c_str(), app::usage_text());
        return 64;
    }
    if (options.help) {
        std::fputs(app::usage_text(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("rimguard %s\n", rimguard::kVersion);
        return 0;
    }
    if (options.tables) {
        std::cout << game_tables_json() << "\n";
        return 0;
    }
    // A campaign is a form of autoplay, so it must be tested first; the plain autoplay line below
    // would otherwise take it.
    if (options.autoplay && options.campaign > 0) return app::run_campaign(options, std::cout);
    if (options.autoplay) return app::run_autoplay(options, std::cout);
    // Like the autoplay runs, a replay is handed only the options and returns before the Program
    // below is built.
    if (!options.replay.empty()) return app::run_replay(options, std::cout);
    app::Program program(options);
#ifdef RIMGUARD_WITH_SDL
    // The window opens while the program opens its files on a thread of its own.
    if (options.fuzz <= 0 && !options.headless)
        return app::run_window_module(
            program, options.render_bench ? app::WindowRun::RenderBench : app::WindowRun::Play);
#endif
    // Only runs without a window get here in an SDL build, namely --fuzz and --headless. The
    // program must be initialised before start(), and a failure leaves its reason in error.
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    program.start();
    if (options.fuzz > 0) return run_fuzz(program);
    if (options.headless) return run_headless(program);
    // Only a build without a window comes here.
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "rimguard: this build has no window; --screenshot needs the SDL build\n");
        return 1;
    }
    std::fprintf(stderr, "rimguard: this build has no window; use --headless --script FILE\n");
    return 1;
}
