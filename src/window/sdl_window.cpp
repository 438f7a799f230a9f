// The window module's entry: the played window (sound, real-time pacing, the browser) and the
// screenshot and render-benchmark runs, on the program main() has started.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/game_folders.h"
#include "app/options.h"
#include "app/program.h"
#include "app/window_module.h"
#include "platform/browser.h"
#include "platform/context.h"
#include "play/replay.h"
#include "play/runner.h"
#include "window/sdl_audio.h"
#include "window/sdl_frontend.h"
#include "window/sdl_render_bench.h"

namespace {

int run_window(app::Program& program) {
    const app::Options& o = program.options();
    app::SdlFrontend window;
    app::WindowOptions wo;
    wo.asset_dir = app::window_asset_folder(o.asset_dir);
    if (wo.asset_dir.empty()) return 1;
    if (!o.screenshot.empty() && o.window_w <= 0) {  // screenshots at the logical size, pixel for pixel
        wo.width = 720;
        wo.height = 1280;
    } else if (o.window_w > 0) {  // a phone's size: what its player reads
        wo.width = o.window_w, wo.height = o.window_h;
    }
    wo.redraw_changes_only = !o.whole_frames;
    if (!window.open(wo)) return 1;
    // Sound only in the played window: screenshot runs, like the headless runner, play nothing.
    // Its music player is the game's from the start; the device opens once the first frame is
    // shown.
    app::SdlAudio sound;
    if (o.screenshot.empty()) sound.attach();
    if (!app::start_program(program)) return 1;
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

    // The sound device opens after the first frame is shown: its milliseconds (more with a real
    // device) come once the window has the game in it, and music started before starts then.
    auto show = [&] {
        window.render(e);
        sound.open(wo.asset_dir);
    };
    std::unique_ptr<app::Recorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<app::Recorder>(e, o.seed);
    // A script given to the played window plays first, at the game's pace and drawn frame by
    // frame; then the player takes over. A recording holds the script's inputs and writes too.
    if (!o.script.empty()) {
        app::ScriptRunner runner(e, std::cout, [&] {
            window.pump_events(e);
            show();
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
    platform::context().browser = browser.get();
    struct BrowserReset {
        ~BrowserReset() { platform::context().browser = nullptr; }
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
        show();
    }
    if (recorder && !recorder->finish(o.record)) return 1;
    return 0;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int rimguard_window_main(app::Program& program,
                                                                           app::WindowRun run) {
    if (run == app::WindowRun::RenderBench) return app::run_render_bench(program);
    return run_window(program);
}
