// --render-bench: the window opens at 1080 x 1920 (or --window WxH), the script plays unpaced with
// one frame in four drawn, a short warm-up fills the caches, then `--frames` frames are stepped
// and drawn one by one.
// - Render time: wall time of SdlFrontend::render (drawing, present, and the driver's own
//   threads, which a software renderer finishes before the present returns).
// - CPU time: the process's CPU clock over the same span, all threads together.
#include "window/sdl_render_bench.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "app/game_folders.h"
#include "app/program.h"
#include "app/window_module.h"
#include "engine/engine.h"
#include "play/runner.h"
#include "window/sdl_frontend.h"

namespace app {

namespace {

double cpu_sec(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Peak resident memory of the process so far, in MB (0 where /proc cannot say).
double peak_resident_mb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * p));
    return v[i];
}

}  // namespace

int run_render_bench(Program& program) {
    const Options& o = program.options();
    SdlFrontend window;
    WindowOptions wo;
    wo.asset_dir = window_asset_folder(o.asset_dir);
    if (wo.asset_dir.empty()) return 1;
    wo.width = o.window_w > 0 ? o.window_w : 1080;
    wo.height = o.window_h > 0 ? o.window_h : 1920;
    wo.vsync = false;  // the time to draw, not the wait for the display
    wo.redraw_changes_only = !o.whole_frames;
    if (!window.open(wo)) return 1;
    if (!start_program(program)) return 1;
    engine::Engine& e = program.engine();
    window.set_frame_pacing(false);

    // The script's frames are drawn one in four: the caches fill as in play, at a quarter of the cost.
    long script_frame = 0;
    ScriptRunner runner(e, std::cout, [&] {
        window.pump_events(e);
        if (++script_frame % 4 == 0) window.render(e);
    });
    if (!o.script.empty() && (!runner.load_file(o.script) || !runner.run())) {
        std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
        return 2;
    }
    const int warm_up = 30;
    for (int i = 0; i < warm_up; ++i) {
        e.frame(kFrameSec);
        window.pump_events(e);
        window.render(e);
    }

    std::vector<double> wall_ms, cpu_ms;
    wall_ms.reserve(o.frames), cpu_ms.reserve(o.frames);
    double main_cpu = 0;
    double sprites = 0, labels = 0, redrawn = 0, rects = 0, shaded = 0, blended = 0, draws = 0, switches = 0,
           layer = 0, layer_frames = 0;
    for (int i = 0; i < o.frames; ++i) {
        e.frame(kFrameSec);
        window.pump_events(e);
        double c0 = cpu_sec(), m0 = cpu_sec(CLOCK_THREAD_CPUTIME_ID);
        auto t0 = std::chrono::steady_clock::now();
        window.render(e);
        auto t1 = std::chrono::steady_clock::now();
        double c1 = cpu_sec();
        main_cpu += cpu_sec(CLOCK_THREAD_CPUTIME_ID) - m0;
        wall_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu_ms.push_back((c1 - c0) * 1000.0);
        sprites += window.stats().sprites;
        labels += window.stats().labels;
        redrawn += window.stats().redrawn_px;
        rects += window.stats().redrawn_rects;
        shaded += window.stats().shaded_px;
        blended += window.stats().blended_px;
        draws += window.stats().draws;
        switches += window.stats().switches;
        layer += window.stats().layer_px;
        layer_frames += window.stats().layer_px > 0;
    }
    double cpu_total = 0;
    for (double c : cpu_ms) cpu_total += c;
    const FrameStats& s = window.stats();
    std::printf("render-bench: %d frames, window %dx%d, game area %dx%d, renderer %s\n", o.frames, wo.width,
                wo.height, s.width, s.height, s.renderer.c_str());
    std::printf(
        "render median %.2f ms, p99 %.2f ms, CPU %.2f ms a frame (all threads; %.2f ms of it the drawing "
        "thread's)\n",
        percentile(wall_ms, 0.5), percentile(wall_ms, 0.99), cpu_total / o.frames,
        main_cpu * 1000 / o.frames);
    std::printf(
        "drawn a frame: %.0f sprites, %.0f labels; drawn again: %.1f%% of the game area in %.1f "
        "rectangles%s\n",
        sprites / o.frames, labels / o.frames,
        100.0 * redrawn / o.frames / (static_cast<double>(s.width) * s.height), rects / o.frames,
        s.redraws_changes_only ? "" : " (every frame whole)");
    double area = static_cast<double>(s.width) * s.height;
    std::printf(
        "pixels drawn a frame: %.2f times the game area, %.2f of it blended, in %.0f draws (%.0f changing "
        "the "
        "texture, clip or blending)\n",
        shaded / o.frames / area, blended / o.frames / area, draws / o.frames, switches / o.frames);
    std::printf("the still layer drawn again in %.0f%% of the frames, %.2f times the game area a frame\n",
                100.0 * layer_frames / o.frames, layer / o.frames / area);
    if (!s.gl_renderer.empty()) std::printf("OpenGL renderer: %s\n", s.gl_renderer.c_str());
    std::printf("sprite textures %zu (%.1f MB), text pieces %zu (%.1f MB, %zu rendered)\n", s.sprite_textures,
                s.sprite_bytes / 1048576.0, s.text_textures, s.text_bytes / 1048576.0, s.texts_rendered);
    long off = window.pixels_unlike_a_whole_redraw();
    if (off >= 0) std::printf("the window against a whole redraw: %ld pixels differ\n", off);
    // Last, so that the check's own buffers count too.
    std::printf("peak resident memory %.0f MB\n", peak_resident_mb());
    return 0;
}

}  // namespace app
