// Tap fuzzing: random actions by a player who taps anything, played against the running game.
// Each action is drawn from what a finger could do at that moment: a tap on one of the controls
// that are visible, enabled and on top at their centre (found from the scene tree, in whatever
// scene is loaded), the back key, or a wait of a few frames to a few seconds. After every action
// the game's invariants are checked:
// - the battle: gold, the session's gains and the tower counts within their ranges, the open
//   slots a prefix, every slot tower one of the thirty or empty;
// - the profile: tickets, diamonds, levels, relic levels and permanent upgrade levels within
//   their ranges, "SAVED_GAME" 0 or 1.
// The same seed gives the same actions. Built into the program (`rimguard --fuzz N --seed S`) and
// run by the tests under the sanitizers.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct FuzzCounts {
    long actions = 0, taps = 0, backs = 0, waits = 0;
    long frames = 0;
    std::map<std::string, long> actions_by_scene;  // scene name: actions taken there
    std::map<std::string, long> scene_entries;     // scene name: times it was loaded
    std::map<std::string, long> taps_by_control;   // node path: taps
};

class TapFuzzer {
  public:
    TapFuzzer(engine::Engine& engine, uint32_t seed);

    // Plays up to `actions` actions; false at the first broken invariant (see failure()).
    bool run(long actions);
    const FuzzCounts& counts() const { return counts_; }
    // What was broken, and the last actions before it.
    const std::string& failure() const { return failure_; }
    // The counts as lines for a report.
    void print_summary(std::ostream& out) const;

    // The first broken invariant of the running game, or empty.
    static std::string check_invariants(engine::Engine& engine);

  private:
    void act();
    void remember(std::string what);

    engine::Engine& engine_;
    std::mt19937 rng_;
    FuzzCounts counts_;
    std::vector<std::string> recent_;  // the last actions, oldest first
    std::string last_scene_;
    std::string failure_;
};

}  // namespace app
