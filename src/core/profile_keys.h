// The profile's keys: every integer the player keeps between battles, in the order in which the
// first-launch seeding and the reset visit them. All values are 32-bit integers defaulting to 0.
// The battle snapshot's own keys (beginning with "_") are not listed here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/mng_enum.h"
#include "core/value_ranges.h"

namespace rimguard {

inline constexpr std::array<std::string_view, 47> profile_key_catalogue = {
    "USER_LEVEL",
    "USER_EXP",
    "USER_DIAMOND",
    "USER_TICKET",
    "USER_DAMAGE",
    "USER_TUTORIAL",
    "USER_PLEASE",
    "RELIC_LEVEL_0",
    "RELIC_EXP_0",
    "RELIC_LEVEL_1",
    "RELIC_EXP_1",
    "RELIC_LEVEL_2",
    "RELIC_EXP_2",
    "RELIC_LEVEL_3",
    "RELIC_EXP_3",
    "RELIC_LEVEL_4",
    "RELIC_EXP_4",
    "RELIC_LEVEL_5",
    "RELIC_EXP_5",
    "RELIC_LEVEL_6",
    "RELIC_EXP_6",
    "RELIC_LEVEL_7",
    "RELIC_EXP_7",
    "SHOP_NORMAL",
    "SHOP_MAGIC",
    "SHOP_RARE",
    "SHOP_UNIQUE",
    "SHOP_EPIC",
    "CLEAR_UNRANKED",
    "CLEAR_IRON",
    "CLEAR_BRONZE",
    "CLEAR_SILVER",
    "CLEAR_GOLD",
    "CLEAR_PLATINUM",
    "CLEAR_DIAMOND",
    "CLEAR_MASTER",
    "CLEAR_CHALLENGER",
    "SAVED_GAME",
    // The best round each mode's battles reached (0: none played; 50: cleared).
    "BEST_ROUND_UNRANKED",
    "BEST_ROUND_IRON",
    "BEST_ROUND_BRONZE",
    "BEST_ROUND_SILVER",
    "BEST_ROUND_GOLD",
    "BEST_ROUND_PLATINUM",
    "BEST_ROUND_DIAMOND",
    "BEST_ROUND_MASTER",
    "BEST_ROUND_CHALLENGER",
};

// "BEST_ROUND_" + a game mode's name ("UNRANKED" .. "CHALLENGER").
inline std::string best_round_key(std::string_view mode_name) {
    return "BEST_ROUND_" + std::string(mode_name);
}

// "RELIC_LEVEL_" + n and "RELIC_EXP_" + n, n in decimal without leading zeros.
inline std::string relic_level_key(int n) {
    return "RELIC_LEVEL_" + std::to_string(n);
}
inline std::string relic_exp_key(int n) {
    return "RELIC_EXP_" + std::to_string(n);
}

// The range the game keeps a catalogue key in (the writers stay inside it; a value read from a
// hand-edited or damaged file is brought into it at start).
struct KeyRange {
    int32_t lo = 0, hi = ranges::kProfileMax;
};
constexpr KeyRange profile_key_range(std::string_view key) {
    if (key == "USER_LEVEL") return {BALANCE::LEVEL_MIN, BALANCE::LEVEL_MAX};
    if (key == "USER_TUTORIAL") return {TUTORIAL::NONE, TUTORIAL::SAW};
    if (key == "USER_PLEASE") return {PLEASE::NONE, PLEASE::GOOD};
    if (key == "SAVED_GAME") return {SAVED::NULL_, SAVED::SAVED};
    if (key.starts_with("RELIC_LEVEL_")) return {BALANCE::LEVEL_RELIC_MIN, BALANCE::LEVEL_RELIC_MAX};
    if (key.starts_with("SHOP_")) return {0, ranges::kUpgradeLevelMax};  // a percentage of the damage
    return {};  // experience, currencies, the best damage, clear counts
}

}  // namespace rimguard
