// Script commands, node lookup by path, taps as a finger would make them.
#include "play/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "platform/context.h"
#include "platform/network.h"
#include "platform/profile_store.h"

namespace app {

using engine::Engine;
using engine::Node;

// Runs a text script against the engine, one command a line. load_file() or load_text() fills the
// lines, run() hands them to execute() in order, and the first command that fails stops the script
// and leaves its message in error_. Input commands queue their event and then run a frame to
// deliver it; print and set run none. Where on_command is set, loads and writes are announced
// before they happen. The lookup and screen helpers take the engine as an argument, so other code
// can use them without a script.
ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::function<void()> after_frame)
    : engine_(engine), out_(out), after_frame_(std::move(after_frame)) {}

bool ScriptRunner::load_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) return error_ = "cannot read script " + path, false;
    std::stringstream ss;
    ss << in.rdbuf();
    load_text(ss.str(), path);
    return true;
}

void ScriptRunner::load_text(const std::string& text, const std::string& name) {
    // A new text replaces the earlier one; the name serves only the messages.
    lines_.clear();
    name_ = name;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
}

bool ScriptRunner::run() {
    // Counted from 1 for the messages, while lines_ is indexed from 0.
    for (line_no_ = 1; line_no_ <= lines_.size(); ++line_no_) {
        if (!execute(lines_[line_no_ - 1])) return false;
        if (engine_.quit_requested()) break;  // the game ended itself: the rest of the script is moot
    }
    return true;
}

void ScriptRunner::run_frames(long n) {
    // A request to quit ends the loop early, so fewer than n frames may run, even in the middle of
    // a wait.
    for (long i = 0; i < n && !engine_.quit_requested(); ++i) {
        engine_.frame(kFrameSec);
        if (after_frame_) after_frame_();
    }
}

bool ScriptRunner::fail(const std::string& why) {
    // Builds, for example, "demo.txt:12: 'tap OK': no node OK"; the number is left out while
    // line_no_ is 0. The result is false in every case, so a command can end with return
    // fail(...).
    std::ostringstream m;
    m << name_;
    if (line_no_ > 0) m << ":" << line_no_;
    m << ": '" << current_ << "': " << why;
    error_ = m.str();
    return false;
}

// Resident memory of the process in whole MB from /proc/self/status ("VmRSS", "VmHWM"); 0 where
// it cannot be read.
static long resident_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line, head = std::string(field) + ":";
    // For "VmRSS:   204800 kB", strtol skips the blanks after the colon and stops at the unit;
    // 204800 / 1024 gives 200.
    while (std::getline(in, line))
        if (line.rfind(head, 0) == 0) return std::strtol(line.c_str() + head.size(), nullptr, 10) / 1024;
    return 0;
}

static std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string t;
    while (in >> t) w.push_back(t);
    return w;
}

bool ScriptRunner::execute(const std::string& raw) {
    std::string line = raw;
    // A '#' starts a comment anywhere in the line, so no argument can contain one. The messages
    // still quote the raw line.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    auto w = split_words(line);
    current_ = raw;
    while (!current_.empty() && (current_.back() == '\r' || current_.back() == ' ')) current_.pop_back();
    // A line that is blank or only a comment succeeds and runs no frame.
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    // The count includes the command word: need(2) means one argument, and extra words are
    // refused.
    auto need = [&](size_t n) { return w.size() == n; };

    if (cmd == "scene") {
        if (!need(2)) return fail("usage: scene NAME");
        if (!engine_.has_scene(w[1])) return fail("no scene named " + w[1]);
        // Announced before the frame below runs, so that a Recorder noting frame_index() + 1 names
        // the frame that starts the new scene.
        if (on_command) on_command("scene " + w[1]);
        engine_.load_scene_now(w[1]);
        run_frames(1);  // the scene's managers start
        return true;
    }
    // "if shown" passes over only a node that is missing or inactive. One that is found but
    // covered, disabled or off the screen still fails the script.
    if (cmd == "tap") {
        // A control that may be up or not, such as the close button of a popup that a refused tap
        // left open: tapped only when shown.
        if (need(4) && w[2] == "if" && w[3] == "shown") return !find(engine_, w[1]) || tap(w[1]);
        if (!need(2)) return fail("usage: tap NODE | tap NODE if shown");
        return tap(w[1]);
    }
    // Queues the press alone; letting go is left to a later release command.
    if (cmd == "press") {
        if (!need(2)) return fail("usage: press NODE");
        return tap(w[1], true);
    }
    if (cmd == "release") {
        if (!need(1)) return fail("usage: release");
        engine_.queue_release();
        run_frames(1);
        return true;
    }
    if (cmd == "key") {
        if (!need(2) || w[1] != "back") return fail("usage: key back");
        engine_.queue_back();
        run_frames(1);
        return true;
    }
    if (cmd == "wait") {
        float sec = 0;
        if (!need(2) || !engine::parse_value(w[1], sec) || sec < 0)
            return fail("usage: wait SECONDS (0 or more)");
        // Rounded to the nearest frame: 0.5 seconds are 30 frames, 0.01 is one and 0.005 is none.
        run_frames(std::lround(sec * 60.0));
        return true;
    }
    if (cmd == "frames") {
        int n = 0;
        if (!need(2) || !engine::parse_value(w[1], n) || n < 0) return fail("usage: frames N (0 or more)");
        run_frames(n);
        return true;
    }
    if (cmd == "print" && w.size() == 2 && w[1] == "memory") {  // for benchmarks: varies from run to run
        // The kernel's high-water mark can lag the resident size and lose a peak that memory given
        // back took away again: the peak printed is the most of both seen so far.
        static long peak = 0;
        const long now = resident_mb("VmRSS");
        // With an earlier peak of 300, 200 now and a kernel mark of 280, the peak stays 300. The
        // variable is static, so it is shared by all runners of the process.
        peak = std::max({peak, now, resident_mb("VmHWM")});
        out_ << "memory resident_mb = " << now << " peak_mb = " << peak << "\n";
        out_.flush();
        return true;
    }
    // This form has two words and is handled first, because the general print below insists on
    // three.
    if (cmd == "print") {
        if (!need(3)) return fail("usage: print label|visible|profile|state NAME | print memory");
        const std::string& what = w[1];
        const std::string& name = w[2];
        std::string value;
        if (what == "label") {
            Node* n = find(engine_, name);
            if (!n) return fail("no active node " + name);
            auto* l = n->get<engine::Label>();
            if (!l) return fail(name + " has no label");
            value = l->text;
        } else if (what == "visible") {
            // Inactive nodes are searched too, and a missing node prints false instead of failing,
            // so a script can ask about a popup that does not exist yet.
            Node* n = find(engine_, name, false);
            bool vis = n && n->active_in_hierarchy();
            if (vis) {
                auto* wdg = n->get<engine::Widget>();
                if (wdg && !wdg->enabled()) vis = false;
                // The cast gives null for a missing widget or one that is no sprite, and the fill
                // test is then skipped.
                if (auto* s = dynamic_cast<engine::Sprite*>(wdg); s && !s->visible_by_fill()) vis = false;
            }
            value = vis ? "true" : "false";
        } else if (what == "profile") {
            value = std::to_string(platform::profile().get_int(name));
        } else if (what == "state") {
            std::string err;
            if (!engine::state_registry().get(name, value, err)) return fail(err);
        } else {
            return fail("print takes label, visible, profile or state");
        }
        out_ << what << " " << name << " = " << value << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "set") {
        // This form has three words, so it has to come before the test for four.
        if (w.size() == 3 && w[1] == "network") {
            platform::NetworkMode mode;
            if (w[2] == "auto" || !platform::parse_network_mode(w[2], mode))
                return fail("usage: set network on|off");
            if (on_command) on_command("network " + w[2]);
            platform::context().network_mode = mode;
            return true;
        }
        if (!need(4))
            return fail("usage: set profile KEY VALUE | set state MANAGER.FIELD VALUE | set network on|off");
        if (w[1] == "profile") {
            int v = 0;
            if (!engine::parse_value(w[3], v)) return fail("profile values are whole numbers, got " + w[3]);
            // Announced only after the value has parsed, so a listener does not receive a profile
            // write that is no whole number.
            if (on_command) on_command("profile " + w[2] + " " + w[3]);
            platform::profile().set_int(w[2], v);
            return true;
        }
        if (w[1] == "state") {
            std::string err;
            if (on_command) on_command("state " + w[2] + " " + w[3]);
            if (!engine::state_registry().set(w[2], w[3], err)) return fail(err);
            return true;
        }
        return fail("set takes profile or state");
    }
    return fail("unknown command " + cmd);
}

// The scene's tree is searched first, so a path that exists under both roots gives the scene's
// node.
Node* ScriptRunner::find(Engine& e, const std::string& path, bool active_only) {
    if (Node* n = engine::find_path(e.scene_root(), path, active_only)) return n;
    return engine::find_path(e.kept_root(), path, active_only);
}

bool ScriptRunner::screen_centre(Engine& e, Node& n, float& x, float& y) {
    engine::Vec2 w;
    if (auto* wdg = n.get<engine::Widget>()) {
        // The centre is worked out in the widget's own space and then transformed, so pivot, scale
        // and rotation are respected. A rect_min of (-50, -20) with size (100, 60) has its centre
        // at (0, 10), not at the node's position.
        engine::Vec2 lo = wdg->rect_min();
        w = n.world_matrix().apply(lo + wdg->size * 0.5f);
    } else {
        w = n.world_position().xy();
    }
    engine::Vec2 s = e.world_to_screen(w);
    x = s.x, y = s.y;
    return true;
}

std::string node_path(const Node& n) {
    std::string p = n.name();
    // The loop stops before the topmost node, which has no parent: Root/Panel/Ok gives "Panel/Ok".
    for (const Node* a = n.parent(); a && a->parent(); a = a->parent()) p = a->name() + "/" + p;
    return p;
}

static bool is_within(const Node* n, const Node* ancestor) {
    // Begins with n itself, so a control that is hit directly counts as within itself.
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// Tests whether a finger could press the control now. The checks run from finding the node to the
// state of its button, and the first that fails fills why; at is written only on success.
bool ScriptRunner::tap_point(Engine& e, const std::string& path, engine::Vec2& at, std::string& why) {
    Node* n = find(e, path);
    if (!n) {
        // The second search includes inactive nodes, only to tell a hidden control from a wrong
        // path in the message.
        Node* hidden = find(e, path, false);
        why = hidden ? path + " is hidden" : "no node " + path;
        return false;
    }
    float x = 0, y = 0;
    screen_centre(e, *n, x, y);
    if (x < 0 || y < 0 || x > e.config().screen_width || y > e.config().screen_height) {
        why = path + " is off the screen";
        return false;
    }
    if (e.fading()) {
        why = "the screen is changing scenes; wait first";
        return false;
    }
    // The topmost node at the centre takes the tap. It has to be the named node or one below it;
    // anything else covers the control.
    Node* top = e.hit_test({x, y});
    if (!top) {
        why = "nothing at " + path + " takes taps";
        return false;
    }
    if (!is_within(top, n)) {
        why = path + " is covered by " + node_path(*top);
        return false;
    }
    // The button is looked for on the node that was hit, which may be a child of the named one.
    auto* b = top->get<engine::Button>();
    if (!b || !b->enabled() || !b->is_enabled) {
        why = path + " is disabled";
        return false;
    }
    at = {x, y};
    return true;
}

bool ScriptRunner::tap(const std::string& path, bool press) {
    engine::Vec2 at;
    std::string why;
    if (!tap_point(engine_, path, at, why)) return fail(why);
    if (press) {
        // tap_point() hands back only the point, so the button is looked up again to see whether
        // it has a handler for presses.
        Node* top = engine_.hit_test(at);
        auto* b = top ? top->get<engine::Button>() : nullptr;
        if (!b || !b->on_press) return fail(path + " does not answer a press; tap it");
        engine_.queue_press(at);
    } else {
        engine_.queue_tap(at);
    }
    // The queued event is delivered by this frame, so the next command already sees its effect.
    run_frames(1);
    return true;
}

}  // namespace app
