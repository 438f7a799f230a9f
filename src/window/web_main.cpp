// The page's program: the same game and SDL front end as the desktop window, run by the browser's
// animation frames instead of a loop of our own (a page must hand the thread back every frame).
// - The profile is SQLite in /profile, a folder kept in IndexedDB: after every frame that wrote
//   it, the folder is stored before the game runs or shows anything further, so what the player
//   saw happen is kept even when the tab is closed right after.
// - One tab at a time owns the profile; a second one plays on a copy in memory and says so.
// - The browser's back gesture (and Escape) is the back key; the lobby's quit leaves a note to
//   tap for a new start, since a page cannot close its own tab.
// - A script given by the page's address (?script=ADDRESS) plays first, unpaced, its printed lines
//   going to the console and to the page's output element; then the player takes over.
#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/options.h"
#include "app/profile_watch.h"
#include "app/program.h"
#include "platform/browser.h"
#include "platform/context.h"
#include "platform/i18n.h"
#include "play/runner.h"
#include "window/sdl_audio.h"
#include "window/sdl_frontend.h"

namespace {

using platform::tr_mark;

constexpr const char* kProfileFolder = "/profile";
// Shown on the logo screen (translated there).
const char* const kNoticeOtherTab =
    tr_mark("다른 탭에서 게임이 열려 있어 이번에는 진행 상황이 저장되지 않습니다.");
const char* const kNoticeNoStorage =
    tr_mark("브라우저 저장소를 쓸 수 없어 이번에는 진행 상황이 저장되지 않습니다.");

struct Page {
    std::unique_ptr<app::Program> program;
    app::SdlFrontend window;
    app::SdlAudio sound;
    std::unique_ptr<platform::Browser> browser;
    app::ProfileWatch watch{kProfileFolder};
    bool flushing = false;        // the profile folder is on its way to IndexedDB
    bool render_pending = false;  // a frame waits for the store before it is shown
    double last = 0;
    double behind = 0;
    int bench_left = 0;  // frames still to time, one game step each (?bench=N)
};

Page* g_page = nullptr;

}  // namespace

// Pulls in the JavaScript SDL2's audio needs (web/page_library.js).
extern "C" void rimguard_audio_wake();

namespace {

double now_seconds() {
    return emscripten_get_now() / 1000.0;
}

// The page's output element (and the console) get the script's printed lines.
class PageOutput : public std::stringbuf {
  protected:
    int sync() override {
        const std::string text = str();
        str("");
        EM_ASM(
            {
                var text = UTF8ToString($0);
                var out = document.getElementById('output');
                if (out) out.textContent += text;
                console.log(text.trimEnd());
            },
            text.c_str());
        return 0;
    }
};

void start_flush() {
    g_page->flushing = true;
    EM_ASM({ Module['rimguardFlush'](function(ok) { Module['_rimguard_flushed'](ok ? 1 : 0); }); });
}

void after_quit() {
    emscripten_cancel_main_loop();
    EM_ASM({ Module['rimguardQuit'] && Module['rimguardQuit'](); });
}

// Shows the frame; the page keeps the time of the first one and counts them (the benchmarks
// read both).
void show(Page& p) {
    p.window.render(p.program->engine());
    EM_ASM({
        if (!Module['rimguardFirstFrame']) Module['rimguardFirstFrame'] = performance.now();
        Module['rimguardFramesShown'] = (Module['rimguardFramesShown'] || 0) + 1;
        document.body.dataset.frames = Module['rimguardFramesShown'];
    });
}

void step() {
    Page& p = *g_page;
    engine::Engine& e = p.program->engine();
    if (p.flushing) return;
    if (p.render_pending) {  // the store has what this frame shows
        p.render_pending = false;
        show(p);
        return;
    }
    if (!p.window.pump_events(e)) return;
    if (p.bench_left > 0) {  // the benchmark: one game step and one drawn frame, each timed
        const double t0 = emscripten_get_now();
        e.frame(app::kFrameSec);
        const double t1 = emscripten_get_now();
        p.window.render(e);
        const double t2 = emscripten_get_now();
        EM_ASM(
            {
                var b = Module['rimguardBench'] = Module['rimguardBench'] || {};
                (b.step = b.step || []).push($0);
                (b.draw = b.draw || []).push($1);
                if ($2) b.done = true;
            },
            t1 - t0, t2 - t1, --p.bench_left == 0);
        return;
    }
    const double now = now_seconds();
    e.set_clock_frame_time(now - p.last);
    p.behind += now - p.last;
    p.last = now;
    // Fixed 1/60 s steps, as many as real time asks for (at most four a shown frame), as on the
    // desktop.
    int steps = 0;
    while (p.behind >= app::kFrameSec && steps < 4) {
        e.frame(app::kFrameSec);
        p.behind -= app::kFrameSec;
        ++steps;
    }
    if (steps == 4) p.behind = 0;
    if (e.quit_requested()) {
        if (p.watch.changed()) start_flush();
        after_quit();
        return;
    }
    if (p.watch.changed()) {
        p.render_pending = true;
        start_flush();
        return;
    }
    show(p);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rimguard_flushed(int ok) {
    if (!g_page) return;
    g_page->flushing = false;
    g_page->last = now_seconds();  // the wait is not game time
}

// The browser's back gesture, passed on by the page.
EMSCRIPTEN_KEEPALIVE void rimguard_back() {
    if (g_page && g_page->program) g_page->program->engine().queue_back();
}

}  // extern "C"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return 64;
    }
    g_page = new Page;  // lives as long as the page: the browser runs its frames after main returns
    Page& p = *g_page;
    p.program = std::make_unique<app::Program>(options);
    const bool storage = EM_ASM_INT({ return Module['rimguardStorageError'] ? 0 : 1; });
    const bool held = EM_ASM_INT({ return Module['rimguardProfileHeld'] ? 1 : 0; });
    if (!storage || !held) p.program->play_in_memory(storage ? kNoticeOtherTab : kNoticeNoStorage);
    if (!p.program->init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        EM_ASM({ Module['rimguardFailed'] && Module['rimguardFailed'](UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    p.sound.attach();  // the game's music player from its start; the device opens below
    p.program->start();
    p.watch.changed();  // what open made (a fresh profile, a moved damaged one) is stored below

    app::WindowOptions wo;
    wo.asset_dir = "/rimguard/assets";
    wo.font_dir = "/rimguard/fonts";
    wo.width = EM_ASM_INT({ return Math.round(innerWidth * (devicePixelRatio || 1)); });
    wo.height = EM_ASM_INT({ return Math.round(innerHeight * (devicePixelRatio || 1)); });
    if (!p.window.open(wo)) {
        EM_ASM({ Module['rimguardFailed'] && Module['rimguardFailed']('WebGL'); });
        return 1;
    }
    engine::Engine& e = p.program->engine();
    if (!options.script.empty()) {
        PageOutput buffer;
        std::ostream out(&buffer);
        app::ScriptRunner runner(e, out);
        const bool ran = runner.load_file(options.script) && runner.run();
        out << std::flush;
        if (!ran) std::fprintf(stderr, "rimguard: %s\n", runner.error().c_str());
        EM_ASM({ document.body.dataset.script = $0 ? 'done' : 'failed'; }, ran);
    }
    rimguard_audio_wake();
    p.sound.open(wo.asset_dir);
    p.browser = platform::make_page_browser();
    platform::context().browser = p.browser.get();
    p.bench_left = EM_ASM_INT({ return Module['rimguardBenchFrames'] || 0; });
    EM_ASM({ Module['rimguardStarted'] && Module['rimguardStarted'](); });
    p.last = now_seconds();
    start_flush();
    p.render_pending = true;
    emscripten_set_main_loop(step, 0, 0);
    return 0;
}
