// MNG_OBJECT: the shared, mutable state of one battle, a manager of the battle scene. It holds the
// round counter, gold and the session gains, the countdown, fever and shield, the equip slots,
// the inventory counts and the references to the scene's widgets and containers. The battle
// rules read and write these fields directly; the defaults below are the fresh-scene values, and
// the battle start sets the rest (gold, shields). Widget references stay empty until the scene
// supplies them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/mng_enum.h"
#include "core/singleton.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"

namespace rimguard {

class MNG_OBJECT : public SingleTon<MNG_OBJECT> {
  public:
    using Counts = std::array<int32_t, LENGTH::QUANTITY_TOWER>;
    using Labels = std::array<engine::Ref<engine::Label>, LENGTH::QUANTITY_TOWER>;
    using Neons = std::array<engine::Ref<engine::Node>, LENGTH::QUANTITY_TOWER>;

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
    Counts NORMAL_TOWER{};                                          // inventory count by tower index
    Labels NORMAL_LABEL;  // count label of each inventory cell; its parent is the cell
    Neons NORMAL_NEON;    // highlight of each inventory cell
    Counts MAGIC_TOWER{};
    Labels MAGIC_LABEL;
    Neons MAGIC_NEON;
    Counts RARE_TOWER{};
    Labels RARE_LABEL;
    Neons RARE_NEON;
    Counts UNIQUE_TOWER{};
    Labels UNIQUE_LABEL;
    Neons UNIQUE_NEON;
    Counts EPIC_TOWER{};
    Labels EPIC_LABEL;
    Neons EPIC_NEON;
    int32_t _RANDOM = 0;                  // the most recent random draw of any battle rule
    int32_t _PRICE_EQUIP = PRICE::EQUIP;  // gold price of the next equip slot
    // [SECTION] battle flags
    bool _ROUND_STARTED = false;  // the round's spawning has begun
    bool _FEVER_STARTED = false;  // fever runs in this round
    bool _ROUND_CLEARED = false;  // all 50 rounds cleared (the puppet is out)
    bool _GAME_OVER = false;      // the result is showing; towers stop attacking
    // [SECTION] containers
    engine::Ref<engine::Node> PARENT_MONSTER;  // monster pivots; its scale goes to every monster
    engine::Ref<engine::Node> PARENT_TOWER;    // towers and their shots
    engine::Ref<engine::Node> PARENT_LOG;      // battle log entries
    engine::Ref<engine::Node> PARENT_INFO;     // info panels, plus one permanent child
    engine::Ref<engine::Node> PARENT_BONUS;    // the gift box
    engine::Ref<engine::Node> TEMP_EQUIP;      // the inventory cell tapped last
    // [SECTION] widgets
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_EQUIP> SPRITE_EQUIP;  // equip slot buttons
    std::array<engine::Ref<engine::Sprite>, 4> SPRITE_ROLL;                        // rolling-shop offers
    engine::Ref<engine::Sprite> SPRITE_PUASE;  // pause icon shown while the game runs (spelled so)
    engine::Ref<engine::Sprite> SPRITE_PLAY;   // pause icon shown while paused
    engine::Ref<engine::Sprite> SPRITE_FEVER;
    engine::Ref<engine::Sprite> SPRITE_SHIELD;
    engine::Ref<engine::Sprite> SPRITE_FEVER_EFFECT;
    std::array<engine::Ref<engine::Label>, 4> LABEL_ROLL;
    engine::Ref<engine::Label> LABEL_EQUIP_PRICE;
    engine::Ref<engine::Label> LABEL_TIMER;
    engine::Ref<engine::Label> LABEL_MONEY;
    engine::Ref<engine::Label> LABEL_MONSTER;
    engine::Ref<engine::Label> LABEL_TICKET;
    engine::Ref<engine::Label> LABEL_DIAMOND;
    engine::Ref<engine::Label> LABEL_GOT_TICKET;
    engine::Ref<engine::Label> LABEL_GOT_DIAMOND;
    engine::Ref<engine::Label> LABEL_SOUND;
    // [SECTION] last created
    engine::Ref<engine::Node> MONSTER;                           // node created last by a spawn
    engine::Ref<engine::Node> SKILL;                             // node created last by a tower shot
    engine::Ref<engine::Node> LOG;                               // battle log entry created last
    engine::Ref<engine::Node> UI;                                // info panel created last
    engine::Ref<engine::PulseAnimation> ANI;                     // animation last played on a bouncing label
    engine::Font FONT_NANUM_SQUARE = engine::Font::NanumSquare;  // font of the mission texts

    // The three per-rarity arrays by RATE value; rarity must be 0..4.
    Counts& tower_counts(int32_t rarity);
    Labels& tower_labels(int32_t rarity);
    Neons& tower_neons(int32_t rarity);
    // The inventory count of a tower id; null for "NULL" and unknown ids.
    int32_t* tower_count(std::string_view id);
};

}  // namespace rimguard
