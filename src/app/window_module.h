// The window is a module of its own (rimguard-window.so: the SDL front end with SDL2 and its image,
// font and sound libraries, some ninety shared libraries in all), loaded when the program opens a
// window: headless runs, the fuzz and the autoplay never map it.
// The module is looked for beside the executable (the build tree), then at the installed place
// (RIMGUARD_WINDOW_MODULE_DIR from the executable's folder, when the build names one).
#pragma once

#include <string>
#include <vector>

namespace app {

class Program;

enum class WindowRun { Play, RenderBench };

// The module's one entry point, a C name looked up by the loader.
using WindowEntry = int (*)(Program& program, WindowRun run);
inline constexpr const char* kWindowEntry = "rimguard_window_main";
inline constexpr const char* kWindowModule = "rimguard-window.so";

// Where the module is looked for, in order, from the executable's folder.
std::vector<std::string> window_module_places(const std::string& exe_dir);

// Sets what the window's libraries read from the environment when they start, unless given from
// outside: Mesa's software renderer threads, the X input method's compose table.
void set_window_environment();

// Has the program open its files in the background (Program::open_files_in_background), loads
// the module and runs the window, which opens meanwhile and then starts the program; its exit
// status, or 1 after telling on stderr why the window cannot be had.
int run_window_module(Program& program, WindowRun run);

// For the module, once its window is open: starts the program (init, then start); false after
// telling on stderr why the game cannot run.
bool start_program(Program& program);

}  // namespace app
