// main(): the window (SDL) or the headless runner, chosen by the command line.
#include <cstdio>
#include <iostream>

#include "app/fuzz.h"
#include "app/options.h"
#include "app/program.h"
#include "app/runner.h"

#ifdef RIMGUARD_WITH_SDL
#include <SDL.h>

#include "app/sdl_frontend.h"
#endif

namespace {

int run_headless(app::Program& program) {
    app::ScriptRunner runner(program.engine(), std::cout);
    if (!runner.load_file(program.options().script) || !runner.run()) {
        std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
        return 2;
    }
    return 0;
}

// Random taps until N actions have run or an invariant breaks (exit status 3).
int run_fuzz(app::Program& program) {
    const app::Options& o = program.options();
    app::TapFuzzer fuzzer(program.engine(), o.seed);
    const bool held = fuzzer.run(o.fuzz);
    fuzzer.print_summary(std::cout);
    if (!held) {
        std::fprintf(stderr, "rimguard: fuzz seed %u: %s\n", o.seed, fuzzer.failure().c_str());
        return 3;
    }
    std::cout << "fuzz: every invariant held\n";
    return 0;
}

#ifdef RIMGUARD_WITH_SDL
std::string asset_dir(const app::Options& o) { return o.asset_dir.empty() ? std::string(RIMGUARD_ASSET_DIR) : o.asset_dir; }

int run_window(app::Program& program) {
    const app::Options& o = program.options();
    app::SdlFrontend window;
    app::WindowOptions wo;
    wo.asset_dir = asset_dir(o);
    if (!o.screenshot.empty()) {  // screenshots at the logical size, pixel for pixel
        wo.width = 720;
        wo.height = 1280;
    }
    if (!window.open(wo)) return 1;
    engine::Engine& e = program.engine();

    if (!o.screenshot.empty()) {
        app::ScriptRunner runner(e, std::cout, [&] {
            window.pump_events(e);
            window.render(e);
        });
        if (!o.script.empty() && (!runner.load_file(o.script) || !runner.run())) {
            std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
            return 2;
        }
        runner.run_frames(o.frames > 0 ? o.frames : 1);
        return window.save_png(o.screenshot) ? 0 : 1;
    }

    // Fixed 1/60 s steps, as many as real time asks for (at most four a drawn frame).
    const double step = app::kFrameSec;
    double behind = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (window.pump_events(e)) {
        Uint64 now = SDL_GetPerformanceCounter();
        behind += (now - last) / freq;
        last = now;
        int steps = 0;
        while (behind >= step && steps < 4) {
            e.frame(step);
            behind -= step;
            ++steps;
        }
        if (steps == 4) behind = 0;
        window.render(e);
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "rimguard: %s\n%s", error.c_str(), app::usage_text());
        return 64;
    }
    if (options.help) {
        std::fputs(app::usage_text(), stdout);
        return 0;
    }
    app::Program program(options);
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    program.start();
    if (options.fuzz > 0) return run_fuzz(program);
    if (options.headless) return run_headless(program);
#ifdef RIMGUARD_WITH_SDL
    return run_window(program);
#else
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "rimguard: this build has no window; --screenshot needs the SDL build\n");
        return 1;
    }
    std::fprintf(stderr, "rimguard: this build has no window; use --headless --script FILE\n");
    return 1;
#endif
}
