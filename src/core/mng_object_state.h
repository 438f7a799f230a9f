// ObjectState: the values of the battle state MNG_OBJECT, the round counter, gold and the session
// gains, the countdown, fever and shield, the equip slots and the inventory counts, with the rules
// they keep (validate). It holds no widget and no engine object: the fuzzer, the snapshot loader
// and the tests check a battle through it. The defaults are the fresh-scene values; the battle
// start sets the rest (gold, shields).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/mng_enum.h"
#include "core/tower_table.h"

namespace rimguard {

struct ObjectState {
    using Counts = std::array<int32_t, LENGTH::QUANTITY_TOWER>;

    // [SECTION] round, gold, gains
    int32_t _GAME_SPEED = SPEED::X1;   // SPEED factor 1..4; waits divide by it, movements multiply
    int32_t _GAME_PLAY = PAUSE::PLAY;  // PAUSE value; also the time scale while it changes
    int32_t _ROUND = 0;                // 0-based round index 0..49; 50 once round 50 is cleared
    int32_t _MONEY = 0;                // gold; the battle start pays the starting gold
    int32_t _EXP = 0;                  // experience earned in this battle
    int32_t _TICKET = 0;               // tickets earned in this battle
    int32_t _DIAMOND = 0;              // diamonds earned in this battle
    // [SECTION] countdown
    float _CURRENT_TIMER = 0;  // whole seconds left in the running countdown
    float _MINUTE = 0;         // _CURRENT_TIMER / 60, rounded down
    float _SECOND = 0;         // _CURRENT_TIMER modulo 60
    float _ANGLE = 0;          // running spawn angle, degrees
    float _CURRENT_KILL = 0;   // monsters of the round still to be killed
    // [SECTION] base regeneration and fever
    float _HP_REGEN_TIME = BALANCE::HP_REGEN_TIME;  // seconds between regeneration ticks, before upgrades
    float _FEVER_SPEED = 1;   // minion movement factor: 1, or BALANCE::FEVER_SPEED in fever
    float _FEVER_TIME = 0;    // kept with the fever fields; no rule uses it
    int32_t _FEVER_GOLD = 0;  // extra gold per minion kill: 0, or BALANCE::FEVER_GOLD in fever
    int32_t _FEVER_COUNT = BALANCE::FEVER_COUNT;  // fever charge; fever can start at 200 or more
    int32_t _SHIELD_COUNT = 0;                    // arrivals the shield can still absorb this round
    int32_t _EQUIP_TOWER_QUANTITY = 0;            // merge scratch: equipped copies of the merged tower
    // [SECTION] equip slots and inventory
    std::array<bool, LENGTH::QUANTITY_EQUIP> EQUIP = {true, true};  // unlocked slots, in index order
    // inventory[RATE value][tower index]: the copies held; an equipped copy is not counted here.
    // MNG_OBJECT names the rows NORMAL_TOWER .. EPIC_TOWER.
    std::array<Counts, rarity_count> inventory{};
    int32_t _PRICE_EQUIP = PRICE::EQUIP;  // gold price of the next equip slot
    // [SECTION] battle flags
    bool _ROUND_STARTED = false;  // the round's spawning has begun
    bool _FEVER_STARTED = false;  // fever runs in this round
    bool _ROUND_CLEARED = false;  // all 50 rounds cleared (the puppet is out)
    bool _GAME_OVER = false;      // the result is showing; towers stop attacking

    // The counts of a rarity by RATE value; rarity must be 0..4.
    Counts& tower_counts(int32_t rarity);
    const Counts& tower_counts(int32_t rarity) const;
    // The inventory count of a tower id; null for "NULL" and unknown ids.
    int32_t* tower_count(std::string_view id);

    // The first rule these values break, as "FIELD: why" with the field named as the session
    // snapshot stores it ("_MONEY", "_EQUIP_5", "_RARE_TOWER_2"); empty when every rule holds:
    // - a round of 0..50, gold, gains, the fever charge and every count from 0 to their caps
    //   (value_ranges.h); only the result's relic bonus lifts the experience beyond its cap;
    // - the merge's count of equipped copies within the ten slots;
    // - the open slots a prefix: slots open in index order.
    std::string validate() const;
};

}  // namespace rimguard
