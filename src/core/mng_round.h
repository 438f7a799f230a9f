// MNG_ROUND: the round tables of a battle, authored data read from data/rounds.json: one
// ROUND_INFO (lead-in, boss flag, minion count, spawn interval, lane step) and one MONSTER_INFO
// (minion hit points, speed, damage, gold) per round, indexed by MNG_OBJECT._ROUND. The loader
// validates the file and throws std::runtime_error naming the file, the record and the field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/singleton.h"

namespace rimguard {

inline constexpr int32_t round_count = 50;

// True for the round indexes that spawn a boss: 9, 19, 29, 39, 49.
constexpr bool is_boss_round(int32_t round_index) {
    return round_index % 10 == 9;
}

struct ROUND_INFO {
    float _PRE_TIME = 0;    // lead-in seconds before the first spawn; a whole number >= 0
    bool _BOSS = false;     // the round also has a boss (exactly on the boss rounds)
    int32_t _QUANTITY = 0;  // minions spawned, > 0
    float _SPAWN_TIME = 1;  // seconds between two spawns at speed x1, > 0
    float _ANGLE = 0;       // degrees: first lane and the step added per spawn and re-entry
    bool _BLITZ = false;    // a blitz: the round banner warns of it during the lead-in (optional field)
};

struct MONSTER_INFO {
    float _HP = 1;      // minion hit points before the game-mode percentage, > 0
    float _SPEED = 1;   // world units per second at speed x1 without fever, > 0
    float _DAMAGE = 0;  // base hit points lost when the minion arrives, >= 0
    int32_t _GOLD = 0;  // gold paid at its death, >= 0
};

struct RoundTables {
    std::array<ROUND_INFO, round_count> ROUND{};
    std::array<MONSTER_INFO, round_count> MONSTER{};
};

// Parses and validates the text of a rounds file; `source` names it in error messages.
RoundTables parse_round_tables(const std::string& json_text, const std::string& source);
// Reads and validates a rounds file.
RoundTables load_round_tables(const std::string& path);
// The tables of data_path("rounds.json"), loaded on first use and kept; loaded again when the
// data folder has changed since. Throws like load_round_tables.
const RoundTables& round_tables();

class MNG_ROUND : public SingleTon<MNG_ROUND> {
  public:
    // The program's round tables (round_tables()).
    MNG_ROUND();
    explicit MNG_ROUND(const RoundTables& tables);

    std::array<ROUND_INFO, round_count> ROUND;
    std::array<MONSTER_INFO, round_count> MONSTER;
};

}  // namespace rimguard
