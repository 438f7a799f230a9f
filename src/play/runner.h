// The script runner: plays an input script against a running engine with fixed 1/60-second
// frames and prints what the script asks for. Used headless, for screenshots, and by tests.
//
// One command a line, '#' starts a comment:
//   scene NAME | tap NODE | press NODE | release | key back | wait SECONDS | frames N
//   print label NODE | print visible NODE | print profile KEY | print state MANAGER.FIELD[i] | print memory
//   set profile KEY VALUE | set state MANAGER.FIELD[i] VALUE | set network on|off
// NODE is a '/'-separated list of node names, each a descendant of the one before; the first
// active match in tree order is meant. A line that cannot be carried out stops the run; when the
// game quits itself (the lobby's quit button) the run ends there, successfully.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "engine/math.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace app {

class ScriptRunner {
  public:
    // `after_frame` runs after every frame (the window draws there); may be empty.
    ScriptRunner(engine::Engine& engine, std::ostream& out, std::function<void()> after_frame = {});

    bool load_file(const std::string& path);
    void load_text(const std::string& text, const std::string& name = "script");
    // Runs every line; false at the first line that cannot be carried out (see error()).
    bool run();
    // One line on its own (tests); false with error() set.
    bool execute(const std::string& line);
    void run_frames(long n);
    const std::string& error() const { return error_; }
    // Sees what a script does besides taps and keys, before it happens: "scene NAME",
    // "profile KEY VALUE", "state FIELD VALUE" (the recorder of replays). Empty by default.
    std::function<void(const std::string&)> on_command;

    // The node a path names among the scene and the kept nodes, or null.
    static engine::Node* find(engine::Engine& e, const std::string& path, bool active_only = true);
    // Centre of a node on the logical screen (its widget's rectangle, else its position).
    static bool screen_centre(engine::Engine& e, engine::Node& n, float& x, float& y);
    // Where a finger would press NODE: false, with the reason, when the node is hidden, off the
    // screen, covered or disabled, or the screen is changing scenes.
    static bool tap_point(engine::Engine& e, const std::string& path, engine::Vec2& at, std::string& why);

  private:
    bool fail(const std::string& why);
    // A tap, or with `press` a finger held down on NODE until `release`.
    bool tap(const std::string& path, bool press = false);

    engine::Engine& engine_;
    std::ostream& out_;
    std::function<void()> after_frame_;
    std::vector<std::string> lines_;
    std::string name_;
    size_t line_no_ = 0;
    std::string current_;
    std::string error_;
};

// Path of a node from its scene root, for messages ("UI_ROOT/POPUP_TOWER/BUTTON_CLOSE").
std::string node_path(const engine::Node& n);

}  // namespace app
