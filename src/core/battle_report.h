// The report of one battle, as the result popup shows it and the profile keeps it: damage by
// equip slot and by tower with their shares, kills, gold by source and spending, and the base's
// hit points after every round. The profile file keeps the last kKept reports in one text key of
// its own (kReportsKey, outside the catalogue of the player's keys), newest first, as JSON.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rimguard {

class BattleTally;

struct BattleReport {
    int mode = 0;   // the game mode's percentage
    int round = 0;  // the round the base fell in, or 50
    bool cleared = false;
    double game_sec_x1 = 0;
    std::array<double, 10> slot_damage{};
    std::array<std::string, 10> slot_tower;      // the tower that dealt a slot's damage ("" if none)
    std::map<std::string, double> tower_damage;  // by tower id
    double other_damage = 0;
    int32_t minion_kills = 0, boss_kills = 0;
    std::map<std::string, int64_t> gold_earned, gold_spent;
    std::vector<float> hp_after_round;
    float hp_max = 100;

    double total_damage() const;
    // A share of the total in percent (0 when nothing was dealt).
    double share(double part) const;
    std::string to_json() const;
    // False, and `out` untouched, for text that is not a report.
    static bool from_json(const std::string& text, BattleReport& out);
};

inline constexpr const char* kReportsKey = "BATTLE_REPORTS";
inline constexpr size_t kKept = 20;

// The report of the battle the tally watched; the round, mode and end come from the battle state.
BattleReport report_of(const BattleTally& tally);
// The kept reports, newest first; a damaged key reads as none.
std::vector<BattleReport> kept_reports();
// Puts `r` first among the kept reports, dropping the oldest beyond kKept.
void keep_report(const BattleReport& r);

}  // namespace rimguard
