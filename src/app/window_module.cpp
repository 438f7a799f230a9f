// Loading the window module: dlopen of the first place that holds it, then its entry point.
#include "app/window_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/game_folders.h"
#include "app/program.h"

namespace app {

namespace fs = std::filesystem;

// Builds the candidate paths from the executable's folder, then hands control to the first one
// that exists and returns its exit status. Missing files are only noted for the final message, but
// a file that exists and fails to load, or lacks the entry point, ends the search with 1.
std::vector<std::string> window_module_places(const std::string& exe_dir) {
    std::vector<std::string> places;
    if (exe_dir.empty()) return places;
    places.push_back((fs::path(exe_dir) / kWindowModule).string());
#ifdef RIMGUARD_WINDOW_MODULE_DIR
    // Normalised as text only: /opt/g/bin with ../lib gives /opt/g/lib/rimguard-window.so.
    places.push_back(
        (fs::path(exe_dir) / RIMGUARD_WINDOW_MODULE_DIR / kWindowModule).lexically_normal().string());
#endif
    return places;
}

void set_window_environment() {
    // Mesa's software OpenGL draws with one thread a core; the few pixels a frame redraws are not
    // worth waking more than eight: as fast, at less CPU.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(8u, cores)).c_str(), 0);
    // The game takes no typed text, so the X input method needs no compose table: reading the
    // locale's (thousands of lines) is most of the display's opening.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
}

bool start_program(Program& program) {
    std::string error;
    if (!program.init(error)) {
        std::fprintf(stderr, "rimguard: %s\n", error.c_str());
        return false;
    }
    program.start();
    return true;
}

int run_window_module(Program& program, WindowRun run) {
    // A value given from outside stays. Set before the program's thread starts: the environment
    // must not change while another thread reads it.
    set_window_environment();
    program.open_files_in_background();
    const std::vector<std::string> places = window_module_places(executable_dir());
    std::string looked;
    for (const std::string& place : places) {
        std::error_code ec;
        if (!fs::exists(place, ec)) {
            looked += "\n  " + place + " (missing)";
            continue;
        }
        // Loaded for the program's life: the window's libraries start threads and keep state.
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            std::fprintf(stderr, "rimguard: the window module %s cannot be loaded: %s\n", place.c_str(),
                         why ? why : "unknown error");
            return 1;
        }
        auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntry));
        if (!entry) {
            std::fprintf(stderr, "rimguard: %s has no %s; it is not this build's window\n", place.c_str(),
                         kWindowEntry);
            return 1;
        }
        return entry(program, run);
    }
    std::fprintf(stderr, "rimguard: no window here: %s was not found; looked at:%s\n", kWindowModule,
                 looked.empty() ? " (the executable's folder is unknown)" : looked.c_str());
    return 1;
}

}  // namespace app
