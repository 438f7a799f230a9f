// Stepping a headless engine in the fixed frames of the headless runner (1/60 second), and
// reading and tapping the widgets of its loaded scene by node path, as the scene fixtures do.
#pragma once

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/ui/label.h"
#include "play/runner.h"

namespace rimguard::tests {

// n frames of frame_sec each.
inline void step_frames(engine::Engine& e, int n, double frame_sec = app::kFrameSec) {
    for (int i = 0; i < n; ++i) e.frame(frame_sec);
}
// Seconds as whole frames of 1/60 second, to the nearest frame.
inline int frames_in(double seconds) {
    return static_cast<int>(std::lround(seconds * 60));
}
inline void step_seconds(engine::Engine& e, double seconds) {
    step_frames(e, frames_in(seconds));
}

// The node at a path of the loaded scene, else of the kept nodes, as the runner finds it; with
// active_only, only through active nodes.
inline engine::Node* node_at(engine::Engine& e, const std::string& path, bool active_only = false) {
    if (engine::Node* n = engine::find_path(e.scene_root(), path, active_only)) return n;
    return engine::find_path(e.kept_root(), path, active_only);
}
// The text of the label at a path, or "<no label PATH>".
inline std::string label_at(engine::Engine& e, const std::string& path) {
    engine::Node* n = node_at(e, path);
    engine::Label* l = n ? n->get<engine::Label>() : nullptr;
    return l ? l->text : "<no label " + path + ">";
}
// Is the node at a path there and active in the hierarchy?
inline bool shown_at(engine::Engine& e, const std::string& path) {
    engine::Node* n = node_at(e, path);
    return n && n->active_in_hierarchy();
}
// A finger tap on the centre of the node's widget, as the runner's `tap` makes it; false when no
// button there took it. No frame runs.
inline bool tap_at(engine::Engine& e, const std::string& path) {
    engine::Node* n = node_at(e, path, true);
    if (!n) return false;
    float x = 0, y = 0;
    app::ScriptRunner::screen_centre(e, *n, x, y);
    return e.tap_now({x, y}) == n;
}

}  // namespace rimguard::tests
