// main(): the window (SDL) or the headless runner, chosen by the command line.
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/fuzz.h"
#include "app/game_folders.h"
#include "app/options.h"
#include "app/program.h"
#include "app/replay.h"
#include "app/runner.h"
#include "core/version.h"
#include "platform/browser.h"

#ifdef RIMGUARD_WITH_SDL
#include <SDL.h>

#include "app/sdl_audio.h"
#include "app/sdl_frontend.h"
#include "app/sdl_render_bench.h"
#endif

namespace {

int run_headless(app::Program& program) {
    std::unique_ptr<app::Recorder> recorder;
    if (!program.options().record.empty())
        recorder = std::make_unique<app::Recorder>(program.engine(), program.options().seed);
    app::ScriptRunner runner(program.engine(), std::cout);
    if (recorder) runner.on_command = [&](const std::string& c) { recorder->script_command(c); };
    if (!runner.load_file(program.options().script) || !runner.run()) {
        std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
        return 2;
    }
    if (recorder && !recorder->finish(program.options().record)) return 1;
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
int run_window(app::Program& program) {
    const app::Options& o = program.options();
    app::SdlFrontend window;
    app::WindowOptions wo;
    wo.asset_dir = app::window_asset_folder(o.asset_dir);
    if (wo.asset_dir.empty()) return 1;
    if (!o.screenshot.empty()) {  // screenshots at the logical size, pixel for pixel
        wo.width = 720;
        wo.height = 1280;
    } else if (o.window_w > 0) {
        wo.width = o.window_w, wo.height = o.window_h;
    }
    wo.redraw_changes_only = !o.whole_frames;
    if (!window.open(wo)) return 1;
    engine::Engine& e = program.engine();

    if (!o.screenshot.empty()) {
        // Unpaced, and only the frame that is saved is drawn: the game's frames are the same
        // fixed steps either way, so the picture is too.
        window.set_frame_pacing(false);
        app::ScriptRunner runner(e, std::cout, [&] { window.pump_events(e); });
        if (!o.script.empty() && (!runner.load_file(o.script) || !runner.run())) {
            std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
            return 2;
        }
        runner.run_frames(o.frames > 0 ? o.frames : 1);
        window.render(e);
        return window.save_png(o.screenshot) ? 0 : 1;
    }

    // Sound only in the played window: screenshot runs, like the headless runner, play nothing.
    app::SdlAudio sound;
    sound.open(wo.asset_dir);
    std::unique_ptr<app::Recorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<app::Recorder>(e, o.seed);
    // A script given to the played window plays first, at the game's pace and drawn frame by
    // frame; then the player takes over. A recording holds the script's inputs and writes too.
    if (!o.script.empty()) {
        app::ScriptRunner runner(e, std::cout, [&] {
            window.pump_events(e);
            window.render(e);
        });
        if (recorder) runner.on_command = [&](const std::string& c) { recorder->script_command(c); };
        if (!runner.load_file(o.script) || !runner.run()) {
            std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
            return 2;
        }
        std::cout << std::flush;
    }
    // Played in the window, the rating request opens the real browser (scripted runs only log it).
    std::unique_ptr<platform::Browser> browser = platform::make_desktop_browser();
    platform::set_browser(browser.get());
    struct BrowserReset {
        ~BrowserReset() { platform::set_browser(nullptr); }
    } browser_reset;
    // Fixed 1/60 s steps, as many as real time asks for (at most four a drawn frame).
    const double step = app::kFrameSec;
    double behind = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool first = true;
    while (!e.quit_requested() && window.pump_events(e)) {
        Uint64 now = SDL_GetPerformanceCounter();
        if (!first) e.set_clock_frame_time((now - last) / freq);  // one drawn frame to the next
        first = false;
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
    if (recorder && !recorder->finish(o.record)) return 1;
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
    if (options.version) {
        std::printf("rimguard %s\n", rimguard::kVersion);
        return 0;
    }
    if (options.autoplay && options.campaign > 0) return app::run_campaign(options, std::cout);
    if (options.autoplay) return app::run_autoplay(options, std::cout);
    if (!options.replay.empty()) return app::run_replay(options, std::cout);
    app::Program program(options);
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 1;
    }
    program.start();
    if (options.fuzz > 0) return run_fuzz(program);
    if (options.headless) return run_headless(program);
#ifdef RIMGUARD_WITH_SDL
    if (options.render_bench) return app::run_render_bench(program);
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
