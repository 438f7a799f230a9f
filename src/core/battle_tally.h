// The battle's own bookkeeping for its report: damage dealt by each equip slot and each tower
// kind, kills, gold earned by source and spent by kind, the base's hit points after every round,
// and the game time at speed x1. Rules only add to it; the result popup, the autoplay report and
// the kept reports read it. One lives in the battle scene; the rules find it through current()
// and record nothing when there is none (tests that build a bare battle state).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/node.h"

namespace rimguard {

// Where one shot came from: the equip slot that fired it and the tower in that slot. It sits on
// the shot's root node, and skills and areas a shot leaves behind get a copy.
class ShotOrigin : public engine::Component {
  public:
    int slot = -1;
    std::string tower;
};

// The origin of `n` or of its nearest ancestor that has one, else null.
const ShotOrigin* origin_of(const engine::Node* n);
// Gives `skill` the origin of the component running now (the shot that leaves it behind).
void inherit_origin(engine::Node& skill);

class BattleTally : public engine::Component {
  public:
    // Gold sources and spending kinds, in report order.
    static constexpr std::array<const char*, 6> kEarned = {"start",   "kill",  "fever",
                                                           "mission", "level", "sale"};
    static constexpr std::array<const char*, 4> kSpent = {"draw", "slot", "upgrade", "heal"};

    std::array<double, 10> slot_damage{};        // by equip slot
    std::array<std::string, 10> slot_tower;      // the tower that dealt a slot's damage last
    std::map<std::string, double> tower_damage;  // by tower id
    double other_damage = 0;                     // hits with no known shot behind them
    int32_t minion_kills = 0;
    int32_t boss_kills = 0;
    std::map<std::string, int64_t> gold_earned;  // by source, kEarned
    std::map<std::string, int64_t> gold_spent;   // by kind, kSpent
    std::vector<float> hp_after_round;           // the base's hit points when each round was cleared
    double game_sec_x1 = 0;                      // battle time as it would pass at speed x1
    float hp_max = 100;                          // the base's maximum at the last round clear
    bool kept = false;                           // the report went into the profile at the end

    void awake() override;
    void on_destroy() override;
    void update() override;  // counts the game time; keeps the report once the result shows

    double total_damage() const;

    // The live tally of the battle scene, or null.
    static BattleTally* current();
    // Recording helpers: each does nothing without a live tally.
    static void damage(const engine::Node* source, float amount);  // source: the hurting node
    static void damage_by_running(float amount);                   // the hurting component is running
    static void earned(const char* source, int64_t gold);
    static void spent(const char* kind, int64_t gold);
    static void kill(bool boss);
    static void round_cleared(float base_hp, float base_hp_max);
};

}  // namespace rimguard
