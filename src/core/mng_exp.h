// MNG_EXP: the player's level and experience and the eight relics' levels and relic experience.
// It owns the two requirement tables (authored data, data/levels.json: 100 player rows and 6 relic
// rows), keeps in-memory mirrors of "USER_LEVEL", "USER_EXP", "RELIC_LEVEL_n" and "RELIC_EXP_n",
// and applies gains with level-ups and the caps. A broken table file throws std::runtime_error
// naming the file, the row and the field.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/mng_enum.h"
#include "core/singleton.h"
#include "engine/reflect.h"

namespace rimguard {

inline constexpr int32_t player_level_rows = BALANCE::LEVEL_MAX + 1;       // 100: level index 0..99
inline constexpr int32_t relic_level_rows = BALANCE::LEVEL_RELIC_MAX + 1;  // 6: relic level 0..5

// One player-level row: the experience needed to leave level index `_LEVEL`.
struct _EXP {
    int32_t _LEVEL = 0;    // the row's own index; a label only
    int32_t _MAX_EXP = 1;  // at least 1
};

// One relic-level row: the relic experience needed to leave relic level `_RATE`.
struct _EXP_RELIC {
    int32_t _RATE = 0;     // the row's own index (the grade whose level it is); a label only
    int32_t _MAX_EXP = 1;  // at least 1
};

struct ExpTables {
    std::array<_EXP, player_level_rows> LEVEL{};
    std::array<_EXP_RELIC, relic_level_rows> RELIC{};
};

// Parses and validates the text of a levels file; `source` names it in error messages.
ExpTables parse_exp_tables(const std::string& json_text, const std::string& source);
// Reads and validates a levels file.
ExpTables load_exp_tables(const std::string& path);
// The tables of data_path("levels.json"), loaded on first use and kept; loaded again when the
// data folder has changed since. Throws like load_exp_tables.
const ExpTables& exp_tables();

class MNG_EXP : public SingleTon<MNG_EXP> {
  public:
    // The program's tables (exp_tables()).
    MNG_EXP();
    explicit MNG_EXP(const ExpTables& tables);

    // Requirement per player level index (row i while the level index is i) and per relic level.
    std::array<_EXP, player_level_rows> _LEVEL;
    std::array<_EXP_RELIC, relic_level_rows> _RELIC;

    // Mirrors of the profile. A stored level outside the tables is mirrored as the nearest table
    // level and stored negative experience as 0. Reading writes nothing: the next gain stores the
    // experience, the next level-up the level.
    int32_t _USER_LEVEL = 0;    // "USER_LEVEL", 0..99
    int32_t _USER_MAX_EXP = 0;  // _LEVEL[_USER_LEVEL]._MAX_EXP
    int32_t _USER_CUR_EXP = 0;  // "USER_EXP", below _USER_MAX_EXP after every gain
    std::array<int32_t, LENGTH::QUANTITY_RELIC> _RELIC_LEVEL{};    // "RELIC_LEVEL_" + n, 0..5
    std::array<int32_t, LENGTH::QUANTITY_RELIC> _RELIC_MAX_EXP{};  // _RELIC[_RELIC_LEVEL[n]]._MAX_EXP
    std::array<int32_t, LENGTH::QUANTITY_RELIC> _RELIC_CUR_EXP{};  // "RELIC_EXP_" + n

    // SET_START when the manager starts with its scene.
    void start() override;

    // Reads "USER_LEVEL" and "USER_EXP" and takes the requirement of that level.
    void REFRESH_EXP();
    // The same for the eight relics.
    void REFRESH_RELIC_EXP();
    // REFRESH_EXP, then REFRESH_RELIC_EXP.
    void SET_START();
    // Adds player experience: level-ups carry the remainder over, several in one gain if it is
    // large enough; reaching index 99 sets the experience to 1 and drops the rest. A negative
    // gain is ignored.
    void SET_EXP(int32_t _exp);
    // Adds relic experience to the relic whose lobby board is `_relic` ("3_RELIC_BOARD_" + n):
    // level-ups as above, capped at level 5 with experience 1. Any other name, or a negative
    // gain, changes nothing.
    void SET_RELIC_EXP(const std::string& _relic, int32_t _exp);
};

// MNG_EXP's named fields for the headless runner and tests: the six mirrors (settable) and, read
// only, the rows: "_LEVEL[i]._MAX_EXP", "_LEVEL[i]._LEVEL", "_RELIC[k]._MAX_EXP", "_RELIC[k]._RATE"
// ("_LEVEL[i]" and "_RELIC[k]" alone give _MAX_EXP).
void register_exp_state(engine::StateRegistry& r);

}  // namespace rimguard
