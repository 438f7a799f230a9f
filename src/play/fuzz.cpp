// The tap fuzzer of fuzz.h.
#include "play/fuzz.h"

#include <algorithm>
#include <sstream>

#include "combat/mng_tower.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "platform/profile_store.h"
#include "play/runner.h"

namespace app {

using engine::Engine;
using engine::Node;

namespace {

// Plays random input against the running game and tests its rules after every action. run()
// repeats act(), which draws from one seeded generator, collects the controls that can be tapped
// from the live scene tree, queues a tap or the back key or just lets frames pass, and books it in
// the counts. check_invariants() then looks at the profile and, when the battle's manager is in
// the tree, at the battle. The first problem ends the run, with the latest actions as a trail to
// it. An added or moved draw changes what a given seed plays.
constexpr size_t kRecent = 12;  // actions kept for the report of a failure

// The live component T anywhere in the tree, without the "Null : " log line of H().
template <class T>
T* find_live(Engine& e) {
    // The walk goes on after a match, so the first one found is kept and later nodes are passed
    // over; null means that no visited node carries a T.
    T* found = nullptr;
    e.for_each_node([&](Node& n) {
        if (!found) found = n.get<T>();
    });
    return found;
}

// The walk starts at n itself, so a node counts as within itself; a null n gives false.
bool is_within(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// A control a finger can press now: the button node that a tap at its centre reaches.
struct Target {
    Node* node;
    float x, y;
};

std::vector<Target> pressable(Engine& e) {
    std::vector<Target> out;
    // During a fade the list stays empty, which makes act() wait instead of tapping.
    if (e.fading()) return out;
    auto consider = [&](Node& n) {
        auto* b = n.get<engine::Button>();
        if (!b || !b->enabled() || !b->is_enabled || !n.active_in_hierarchy()) return;
        float x = 0, y = 0;
        ScriptRunner::screen_centre(e, n, x, y);
        if (x < 0 || y < 0 || x > e.config().screen_width || y > e.config().screen_height) return;
        // What lies on top there takes the tap: only a press that reaches this button counts.
        Node* top = e.hit_test({x, y});
        // The hit may be a child of the button, hence the walk up its parents.
        if (!top || !is_within(top, &n)) return;
        auto* tb = top->get<engine::Button>();
        if (!tb || !tb->enabled() || !tb->is_enabled) return;
        // A button whose centre is covered by a button nested in it leads to the same node as the
        // inner one. Listing that node once keeps its chance of being drawn equal to the others'.
        if (std::any_of(out.begin(), out.end(), [&](const Target& t) { return t.node == top; })) return;
        out.push_back({top, x, y});
    };
    e.for_each_node(consider);
    return out;
}

std::string range_problem(const std::string& what, int64_t v, int64_t lo, int64_t hi) {
    // Both ends are allowed: with 0..10, a value of 10 gives an empty string and 12 gives "gold =
    // 12, outside 0..10".
    if (v >= lo && v <= hi) return {};
    return what + " = " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

}  // namespace

TapFuzzer::TapFuzzer(Engine& engine, uint32_t seed) : engine_(engine), rng_(seed) {}

std::string TapFuzzer::check_invariants(Engine& e) {
    using namespace rimguard;
    std::string p;
    auto check = [&](const std::string& what, int64_t v, int64_t lo, int64_t hi) {
        // The first problem is kept; a later one cannot overwrite it.
        if (p.empty()) p = range_problem(what, v, lo, hi);
    };

    platform::ProfileStore& store = platform::profile();
    for (std::string_view key : profile_key_catalogue) {
        const KeyRange r = profile_key_range(key);
        check("profile " + std::string(key), store.get_int(std::string(key)), r.lo, r.hi);
    }

    if (MNG_OBJECT* o = find_live<MNG_OBJECT>(e)) {
        if (p.empty()) p = o->validate();
        if (MNG_TOWER* t = find_live<MNG_TOWER>(e)) {
            for (int i = 0; i < LENGTH::QUANTITY_EQUIP && p.empty(); ++i) {
                const std::string& id = t->EQUIP_TOWER[i];
                // An id that find_tower() does not know passes only if it is an empty string or
                // empty_tower_id. A known tower may sit only in a slot whose EQUIP flag is set.
                const bool tower = find_tower(id).has_value();
                if (!tower && !id.empty() && id != empty_tower_id)
                    p = "slot " + std::to_string(i) + " holds '" + id + "'";
                else if (tower && !o->EQUIP[i])
                    p = "locked slot " + std::to_string(i) + " holds " + id;
            }
        }
    }
    return p;
}

void TapFuzzer::remember(std::string what) {
    recent_.push_back(std::move(what));
    // The thirteenth entry pushes out the first, so the list stays oldest first.
    if (recent_.size() > kRecent) recent_.erase(recent_.begin());
}

void TapFuzzer::act() {
    // Read before any frame runs, because the action may change the scene and is booked under the
    // one it started in.
    const std::string scene = engine_.scene_name();
    ++counts_.actions;
    ++counts_.actions_by_scene[scene];
    auto frames = [&](long n) {
        for (long i = 0; i < n; ++i) {
            engine_.frame(kFrameSec);
            // last_scene_ outlives the action, so an entry is counted when the name differs from
            // the one seen after the frame before.
            if (engine_.scene_name() != last_scene_) {
                last_scene_ = engine_.scene_name();
                ++counts_.scene_entries[last_scene_];
            }
        }
        counts_.frames += n;
    };

    // Rolls 0 to 84 tap, 85 to 89 send the back key and 90 to 99 wait. A tap roll that finds no
    // target ends in the wait as well.
    const int roll = engine::uniform_int<int>(rng_, 0, 99);
    std::vector<Target> targets = roll < 85 ? pressable(engine_) : std::vector<Target>{};
    if (!targets.empty()) {
        const Target& t = targets[engine::uniform_int<size_t>(rng_, 0, targets.size() - 1)];
        // The path is taken before the frame runs, as the tap may destroy the node.
        const std::string path = node_path(*t.node);
        engine_.queue_tap({t.x, t.y});
        ++counts_.taps;
        ++counts_.taps_by_control[scene + ": " + path];
        remember(scene + ": tap " + path);
        frames(1);
    } else if (roll >= 85 && roll < 90) {
        engine_.queue_back();
        ++counts_.backs;
        remember(scene + ": key back");
        frames(1);
    } else {
        // Mostly a breath between taps, now and then long enough for a round to play out.
        const bool long_wait = engine::uniform_int<int>(rng_, 0, 9) == 0;
        // At the 60 frames a second that the script command "wait" counts with, the long wait is 1
        // to 30 seconds.
        const long n =
            long_wait ? engine::uniform_int<long>(rng_, 60, 1800) : engine::uniform_int<long>(rng_, 1, 40);
        ++counts_.waits;
        remember(scene + ": frames " + std::to_string(n));
        frames(n);
        return;
    }
    // A short, random pause after a tap or a back key, as a hand would make.
    frames(engine::uniform_int<long>(rng_, 0, 12));
}

bool TapFuzzer::run(long actions) {
    for (long i = 0; i < actions; ++i) {
        act();
        if (std::string p = check_invariants(engine_); !p.empty()) {
            std::ostringstream m;
            // The number is counts_.actions, which runs on over several calls of run(), not the
            // index of this loop.
            m << "after action " << counts_.actions << ": " << p << "\nlast actions:";
            for (const std::string& a : recent_) m << "\n  " << a;
            failure_ = m.str();
            return false;
        }
    }
    return true;
}

void TapFuzzer::print_summary(std::ostream& out) const {
    out << "fuzz: " << counts_.actions << " actions (" << counts_.taps << " taps, " << counts_.backs
        << " back keys, " << counts_.waits << " waits), " << counts_.frames << " frames, "
        << counts_.taps_by_control.size() << " controls tapped\n";
    for (const auto& [scene, n] : counts_.actions_by_scene) {
        const auto entered = counts_.scene_entries.find(scene);
        out << "fuzz: scene " << scene << ": " << n << " actions, entered "
            << (entered == counts_.scene_entries.end() ? 0 : entered->second) << " times\n";
    }
}

}  // namespace app
