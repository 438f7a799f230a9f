// The profile's keys: every integer the player keeps between battles. The game writes a key only
// through the names here; the stored names never change, so that every earlier profile loads.
// All values are 32-bit integers defaulting to 0. The battle snapshot's own keys (beginning with
// "_") are not listed here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/mng_enum.h"
#include "core/tower_table.h"
#include "core/value_ranges.h"

namespace rimguard {

// The keys of one value each.
namespace profile_key {
inline constexpr const char* USER_LEVEL = "USER_LEVEL";        // the player level index, 0..99
inline constexpr const char* USER_EXP = "USER_EXP";            // experience within the level
inline constexpr const char* USER_DIAMOND = "USER_DIAMOND";    // diamonds owned
inline constexpr const char* USER_TICKET = "USER_TICKET";      // tickets owned
inline constexpr const char* USER_DAMAGE = "USER_DAMAGE";      // the best damage of a battle
inline constexpr const char* USER_TUTORIAL = "USER_TUTORIAL";  // TUTORIAL::NONE or SAW
inline constexpr const char* USER_PLEASE = "USER_PLEASE";      // PLEASE::NONE or GOOD
inline constexpr const char* SAVED_GAME = "SAVED_GAME";        // SAVED::NULL_ or SAVED: a snapshot waits
}  // namespace profile_key

// The keys of a relic n (0..7): "RELIC_LEVEL_" + n and "RELIC_EXP_" + n, n in decimal.
inline constexpr std::string_view relic_level_prefix = "RELIC_LEVEL_";
inline std::string relic_level_key(int n) {
    return std::string(relic_level_prefix) + std::to_string(n);
}
inline std::string relic_exp_key(int n) {
    return "RELIC_EXP_" + std::to_string(n);
}
// The permanent upgrade level of a rarity: "SHOP_" + its name ("SHOP_NORMAL").
inline constexpr std::string_view shop_key_prefix = "SHOP_";
inline std::string shop_key(std::string_view rarity_name) {
    return std::string(shop_key_prefix) + std::string(rarity_name);
}
// The clear count of a game mode: "CLEAR_" + its name ("CLEAR_UNRANKED").
inline std::string clear_key(std::string_view mode_name) {
    return "CLEAR_" + std::string(mode_name);
}
// The best round a mode's battles reached (0: none played; 50: cleared): "BEST_ROUND_" + its name.
inline std::string best_round_key(std::string_view mode_name) {
    return "BEST_ROUND_" + std::string(mode_name);
}

// Every key, in the order in which the first-launch seeding and the reset visit them: the user
// values, the relics' pairs, the rarities' permanent levels, the modes' clear counts, the saved
// flag, then the modes' best rounds.
inline const std::vector<std::string> profile_key_catalogue = [] {
    namespace k = profile_key;
    std::vector<std::string> keys = {k::USER_LEVEL,  k::USER_EXP,      k::USER_DIAMOND, k::USER_TICKET,
                                     k::USER_DAMAGE, k::USER_TUTORIAL, k::USER_PLEASE};
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        keys.push_back(relic_level_key(n));
        keys.push_back(relic_exp_key(n));
    }
    for (const RarityRow& r : rarity_table) keys.push_back(shop_key(r.name));
    for (const GameMode& m : game_modes) keys.push_back(clear_key(m.name));
    keys.push_back(k::SAVED_GAME);
    for (const GameMode& m : game_modes) keys.push_back(best_round_key(m.name));
    return keys;
}();

// The range the game keeps a catalogue key in (the writers stay inside it; a value read from a
// hand-edited or damaged file is brought into it at start).
struct KeyRange {
    int32_t lo = 0, hi = ranges::kProfileMax;
};
constexpr KeyRange profile_key_range(std::string_view key) {
    if (key == profile_key::USER_LEVEL) return {BALANCE::LEVEL_MIN, BALANCE::LEVEL_MAX};
    if (key == profile_key::USER_TUTORIAL) return {TUTORIAL::NONE, TUTORIAL::SAW};
    if (key == profile_key::USER_PLEASE) return {PLEASE::NONE, PLEASE::GOOD};
    if (key == profile_key::SAVED_GAME) return {SAVED::NULL_, SAVED::SAVED};
    if (key.starts_with(relic_level_prefix)) return {BALANCE::LEVEL_RELIC_MIN, BALANCE::LEVEL_RELIC_MAX};
    if (key.starts_with(shop_key_prefix)) return {0, ranges::kUpgradeLevelMax};  // a percentage of the damage
    return {};  // experience, currencies, the best damage, clear counts
}

}  // namespace rimguard
