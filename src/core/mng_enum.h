// MNG_ENUM: the one home of the game's balance numbers and small enumerations, as 32-bit
// constants grouped by table (MNG_ENUM::BALANCE::START_GOLD). The short aliases below let game
// code write BALANCE::START_GOLD, SALE::NORMAL, RATE::EPIC. Names repeat across tables with
// different values, so a constant is always written with its table.
// Two names collide with C macros and carry a trailing underscore: SAVED::NULL_, UPGRADE::INFINITY_.
// Namespaces, not structs, so that PAUSE::PAUSE and SAVED::SAVED can exist; nothing ever asks
// for an instance of MNG_ENUM, so it holds no component.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/i18n.h"

namespace rimguard {

// The tables, one nested namespace each.
namespace MNG_ENUM {
// Sizes of fixed arrays and loops.
namespace LENGTH {
inline constexpr int32_t QUANTITY_TOWER = 6;
inline constexpr int32_t QUANTITY_EQUIP = 10;
inline constexpr int32_t QUANTITY_MENU = 5;
inline constexpr int32_t QUANTITY_MERGE = 3;
inline constexpr int32_t QUANTITY_RELIC = 8;
inline constexpr int32_t QUANTITY_MISSION = 5;
inline constexpr int32_t QUANTITY_HIDDEN_MISSION = 10;
}  // namespace LENGTH

// Economy and difficulty of a battle and of the profile.
namespace BALANCE {
// battle start, fever, the base
inline constexpr int32_t START_GOLD = 20;
inline constexpr int32_t FEVER_SPEED = 3;
inline constexpr int32_t FEVER_GOLD = 1;
inline constexpr int32_t FEVER_COUNT = 200;
inline constexpr int32_t HP_MAX = 100;
inline constexpr int32_t HP_REGEN_TIME = 5;  // seconds
inline constexpr int32_t HP_HEAL = 10;
// levels and experience
inline constexpr int32_t LEVEL_MIN = 0;
inline constexpr int32_t LEVEL_MAX = 99;
inline constexpr int32_t LEVEL_RELIC_MIN = 0;
inline constexpr int32_t LEVEL_RELIC_MAX = 5;
inline constexpr int32_t EXP_MINION_00_10 = 1;
inline constexpr int32_t EXP_MINION_10_20 = 2;
inline constexpr int32_t EXP_MINION_20_30 = 3;
inline constexpr int32_t EXP_MINION_30_40 = 4;
inline constexpr int32_t EXP_MINION_40_50 = 5;
inline constexpr int32_t EXP_BOSS_00_10 = 100;
inline constexpr int32_t EXP_BOSS_10_20 = 200;
inline constexpr int32_t EXP_BOSS_20_30 = 300;
inline constexpr int32_t EXP_BOSS_30_40 = 400;
inline constexpr int32_t EXP_BOSS_40_50 = 500;
// boss and puppet hit points, before the game-mode percentage
inline constexpr int32_t HP_BOSS_00 = 2000;
inline constexpr int32_t HP_BOSS_01 = 4000;
inline constexpr int32_t HP_BOSS_02 = 8000;
inline constexpr int32_t HP_BOSS_03 = 10000;
inline constexpr int32_t HP_BOSS_04 = 14000;
inline constexpr int32_t HP_PUPPET = 10000000;
// game modes: percentage of monster hit points
inline constexpr int32_t MODE_UNRANKED = 100;
inline constexpr int32_t MODE_IRON = 150;
inline constexpr int32_t MODE_BRONZE = 200;
inline constexpr int32_t MODE_SILVER = 300;
inline constexpr int32_t MODE_GOLD = 500;
inline constexpr int32_t MODE_PLATINUM = 750;
inline constexpr int32_t MODE_DIAMOND = 1000;
inline constexpr int32_t MODE_MASTER = 2000;
inline constexpr int32_t MODE_CHALLENGER = 3000;
// per mode: experience factor of every kill
inline constexpr int32_t REWARD_EXP_UNRANKED = 1;
inline constexpr int32_t REWARD_EXP_IRON = 2;
inline constexpr int32_t REWARD_EXP_BRONZE = 3;
inline constexpr int32_t REWARD_EXP_SILVER = 5;
inline constexpr int32_t REWARD_EXP_GOLD = 8;
inline constexpr int32_t REWARD_EXP_PLATINUM = 13;
inline constexpr int32_t REWARD_EXP_DIAMOND = 21;
inline constexpr int32_t REWARD_EXP_MASTER = 34;
inline constexpr int32_t REWARD_EXP_CHALLENGER = 55;
// per mode: tickets of the prize for clearing round 50
inline constexpr int32_t REWARD_TICKET_UNRANKED = 10;
inline constexpr int32_t REWARD_TICKET_IRON = 20;
inline constexpr int32_t REWARD_TICKET_BRONZE = 30;
inline constexpr int32_t REWARD_TICKET_SILVER = 50;
inline constexpr int32_t REWARD_TICKET_GOLD = 80;
inline constexpr int32_t REWARD_TICKET_PLATINUM = 130;
inline constexpr int32_t REWARD_TICKET_DIAMOND = 210;
inline constexpr int32_t REWARD_TICKET_MASTER = 340;
inline constexpr int32_t REWARD_TICKET_CHALLENGER = 550;
// per mode: diamonds of that prize
inline constexpr int32_t REWARD_DIAMOND_UNRANKED = 1;
inline constexpr int32_t REWARD_DIAMOND_IRON = 2;
inline constexpr int32_t REWARD_DIAMOND_BRONZE = 3;
inline constexpr int32_t REWARD_DIAMOND_SILVER = 5;
inline constexpr int32_t REWARD_DIAMOND_GOLD = 8;
inline constexpr int32_t REWARD_DIAMOND_PLATINUM = 13;
inline constexpr int32_t REWARD_DIAMOND_DIAMOND = 21;
inline constexpr int32_t REWARD_DIAMOND_MASTER = 34;
inline constexpr int32_t REWARD_DIAMOND_CHALLENGER = 55;
// gift box diamond draw: [MIN, MAX), so 5..12
inline constexpr int32_t REWARD_BONUS_MIN = 5;
inline constexpr int32_t REWARD_BONUS_MAX = 13;
// relic steps per level
inline constexpr int32_t RELIC_STAT_0 = 10;  // percent damage
inline constexpr int32_t RELIC_STAT_1 = 5;   // percent cool time cut
inline constexpr int32_t RELIC_STAT_2 = 2;   // rarity-upgrade levels
inline constexpr int32_t RELIC_STAT_3 = 10;  // base hit points
inline constexpr int32_t RELIC_STAT_4 = 20;  // percent battle experience
inline constexpr int32_t RELIC_STAT_5 = 1;   // shields
inline constexpr int32_t RELIC_STAT_6 = 5;   // percent projectile size
inline constexpr int32_t RELIC_STAT_7 = 10;  // starting gold
}  // namespace BALANCE

// Pages of the battle side menu.
namespace UI {
inline constexpr int32_t MENU_TOWER = 0;
inline constexpr int32_t MENU_UPGRADE = 1;
inline constexpr int32_t MENU_SHOP = 2;
inline constexpr int32_t MENU_MISSION = 3;
inline constexpr int32_t MENU_SETTING = 4;
}  // namespace UI

// The battle log and the notice popups.
namespace LOG {
inline constexpr int32_t LOG_MAX = 4;
inline constexpr int32_t LOG_Y_DISTANCE = 50;  // UI units
inline constexpr int32_t LOG_DESTROY = 3;      // seconds
inline constexpr int32_t NOTICE_TOWER_DESTROY = 2;
inline constexpr int32_t NOTICE_GOLD_DESTROY = 1;
inline constexpr int32_t NOTICE_MISSION_DESTROY = 3;
}  // namespace LOG

// Prices inside a battle (gold, except the ticket prices of the rolling shop).
namespace PRICE {
inline constexpr int32_t EQUIP = 10;
inline constexpr int32_t TOWER = 10;
inline constexpr int32_t UPGRADE = 10;
inline constexpr int32_t HEAL = 15;
inline constexpr int32_t SHOP_REROLL = 5;
inline constexpr int32_t SHOP_ROLL_00 = 30;
inline constexpr int32_t SHOP_ROLL_01 = 90;
inline constexpr int32_t SHOP_ROLL_02 = 270;
inline constexpr int32_t SHOP_ROLL_03 = 810;
}  // namespace PRICE

// Gold paid for each mission.
namespace MISSION {
inline constexpr int32_t CLEAR_ORIGINAL_MISSION_0 = 50;
inline constexpr int32_t CLEAR_ORIGINAL_MISSION_1 = 30;
inline constexpr int32_t CLEAR_ORIGINAL_MISSION_2 = 50;
inline constexpr int32_t CLEAR_ORIGINAL_MISSION_3 = 40;
inline constexpr int32_t CLEAR_ORIGINAL_MISSION_4 = 90;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_0 = 50;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_1 = 70;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_2 = 70;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_3 = 80;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_4 = 120;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_5 = 70;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_6 = 200;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_7 = 500;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_8 = 50;
inline constexpr int32_t CLEAR_HIDDEN_MISSION_9 = 70;
}  // namespace MISSION

// The in-battle and permanent upgrades.
namespace UPGRADE {
inline constexpr int32_t NORMAL = 3;  // damage per rarity-upgrade level
inline constexpr int32_t MAGIC = 7;
inline constexpr int32_t RARE = 10;
inline constexpr int32_t UNIQUE = 14;
inline constexpr int32_t EPIC = 22;
inline constexpr int32_t INFINITY_ = 25;  // diamonds per permanent level; INFINITY is a C macro
inline constexpr int32_t HP_MAX = 5;
inline constexpr int32_t HP_REGEN = 5;
inline constexpr int32_t NORMAL_INCREASE = 1;  // gold added to the price per level
inline constexpr int32_t MAGIC_INCREASE = 3;
inline constexpr int32_t RARE_INCREASE = 5;
inline constexpr int32_t UNIQUE_INCREASE = 8;
inline constexpr int32_t EPIC_INCREASE = 10;
inline constexpr int32_t HP_MAX_INCREASE = 5;
inline constexpr int32_t HP_REGEN_INCREASE = 10;
}  // namespace UPGRADE

// Gold paid for selling one tower, by rarity.
namespace SALE {
inline constexpr int32_t NORMAL = 5;
inline constexpr int32_t MAGIC = 15;
inline constexpr int32_t RARE = 45;
inline constexpr int32_t UNIQUE = 135;
inline constexpr int32_t EPIC = 405;
}  // namespace SALE

// Game-speed factors: waits are divided by them, movements multiplied.
namespace SPEED {
inline constexpr int32_t X1 = 1;
inline constexpr int32_t X2 = 2;
inline constexpr int32_t X3 = 3;
inline constexpr int32_t X4 = 4;
}  // namespace SPEED

// Chance skills of towers.
namespace SKILL {
inline constexpr int32_t CHANCE_PULSE = 15;  // percent
inline constexpr int32_t CHANCE_PULSE_DMG = 2;
inline constexpr int32_t CHANCE_EXPLOSION = 10;  // percent
inline constexpr int32_t CHANCE_EXPLOSION_DMG = 2;
}  // namespace SKILL

// Kind of a monster, carried by its template.
namespace MONSTER {
inline constexpr int32_t PUPPET = 10000;
inline constexpr int32_t MINION = 20000;
inline constexpr int32_t BOSS_1 = 40001;
inline constexpr int32_t BOSS_2 = 40002;
inline constexpr int32_t BOSS_3 = 40003;
inline constexpr int32_t BOSS_4 = 40004;
inline constexpr int32_t BOSS_5 = 40005;
}  // namespace MONSTER

// Level bonuses of a battle; the name carries the player level that unlocks each.
namespace ARCHIVE {
inline constexpr int32_t ARCHIVE_LEVEL_020 = 50;  // gold at battle start
inline constexpr int32_t ARCHIVE_LEVEL_030 = 2;   // gold per cleared round
inline constexpr int32_t ARCHIVE_LEVEL_040 = 3;   // rarity-upgrade levels at battle start
inline constexpr int32_t ARCHIVE_LEVEL_050 = 3;   // gold per cleared round
inline constexpr int32_t ARCHIVE_LEVEL_060 = 20;  // rounds between free RARE towers
inline constexpr int32_t ARCHIVE_LEVEL_070 = 5;   // gold per cleared round
inline constexpr int32_t ARCHIVE_LEVEL_080 = 30;  // rounds between free UNIQUE towers
inline constexpr int32_t ARCHIVE_LEVEL_090 = 7;   // rarity-upgrade levels at battle start
inline constexpr int32_t ARCHIVE_LEVEL_100 = 50;  // rounds between 10 profile diamonds
}  // namespace ARCHIVE

// Rarity of a tower; also the digit that begins its id.
namespace RATE {
inline constexpr int32_t NORMAL = 0;
inline constexpr int32_t MAGIC = 1;
inline constexpr int32_t RARE = 2;
inline constexpr int32_t UNIQUE = 3;
inline constexpr int32_t EPIC = 4;
}  // namespace RATE

// Whether the battle runs; also the engine's time scale.
namespace PAUSE {
inline constexpr int32_t PAUSE = 0;
inline constexpr int32_t PLAY = 1;
}  // namespace PAUSE

// The profile key "SAVED_GAME".
namespace SAVED {
inline constexpr int32_t NULL_ = 0;  // no snapshot; NULL is a C macro
inline constexpr int32_t SAVED = 1;
}  // namespace SAVED

// The lobby shop.
namespace SHOP {
inline constexpr int32_t TICKET_PRICE_00 = 20;  // diamonds
inline constexpr int32_t TICKET_PRICE_01 = 50;
inline constexpr int32_t TICKET_PRICE_02 = 140;
inline constexpr int32_t TICKET_PRICE_03 = 410;
inline constexpr int32_t TICKET_GIVE_00 = 150;  // tickets
inline constexpr int32_t TICKET_GIVE_01 = 400;
inline constexpr int32_t TICKET_GIVE_02 = 1200;
inline constexpr int32_t TICKET_GIVE_03 = 3800;
inline constexpr int32_t RELIC_PRICE_00 = 300;  // diamonds per draw
inline constexpr int32_t RELIC_PER_MAX = 1000;  // per mille
inline constexpr int32_t RELIC_PER_00 = 705;
inline constexpr int32_t RELIC_PER_01 = 205;
inline constexpr int32_t RELIC_PER_02 = 55;
inline constexpr int32_t RELIC_PER_03 = 27;
inline constexpr int32_t RELIC_PER_04 = 8;
inline constexpr int32_t RELIC_REWARD_NORMAL = 10;  // relic experience of a duplicate
inline constexpr int32_t RELIC_REWARD_MAGIC = 15;
inline constexpr int32_t RELIC_REWARD_RARE = 25;
inline constexpr int32_t RELIC_REWARD_UNIQUE = 40;
inline constexpr int32_t RELIC_REWARD_EPIC = 65;
inline constexpr int32_t RELIC_RATE_NORMAL = 1;  // relic level granted by a grade
inline constexpr int32_t RELIC_RATE_MAGIC = 2;
inline constexpr int32_t RELIC_RATE_RARE = 3;
inline constexpr int32_t RELIC_RATE_UNIQUE = 4;
inline constexpr int32_t RELIC_RATE_EPIC = 5;
inline constexpr int32_t BUY_STAY = 0;
inline constexpr int32_t BUY_CANCEL = 1;
inline constexpr int32_t BUY_SUCCESS = 2;
}  // namespace SHOP

// The clear counters "CLEAR_" + mode name.
namespace CLEAR {
inline constexpr int32_t NONE = 0;
inline constexpr int32_t CLEAR = 1;
}  // namespace CLEAR

// The sound switch, as the master volume.
namespace SOUND {
inline constexpr int32_t SOUND_OFF = 0;
inline constexpr int32_t SOUND_ON = 1;
}  // namespace SOUND

// The profile key "USER_TUTORIAL".
namespace TUTORIAL {
inline constexpr int32_t NONE = 0;
inline constexpr int32_t SAW = 1;
}  // namespace TUTORIAL

// The profile key "USER_PLEASE".
namespace PLEASE {
inline constexpr int32_t NONE = 0;
inline constexpr int32_t GOOD = 1;
}  // namespace PLEASE
}  // namespace MNG_ENUM

// Short names for game code: BALANCE::START_GOLD, RATE::EPIC.
namespace LENGTH = MNG_ENUM::LENGTH;
namespace BALANCE = MNG_ENUM::BALANCE;
namespace UI = MNG_ENUM::UI;
namespace LOG = MNG_ENUM::LOG;
namespace PRICE = MNG_ENUM::PRICE;
namespace MISSION = MNG_ENUM::MISSION;
namespace UPGRADE = MNG_ENUM::UPGRADE;
namespace SALE = MNG_ENUM::SALE;
namespace SPEED = MNG_ENUM::SPEED;
namespace SKILL = MNG_ENUM::SKILL;
namespace MONSTER = MNG_ENUM::MONSTER;
namespace ARCHIVE = MNG_ENUM::ARCHIVE;
namespace RATE = MNG_ENUM::RATE;
namespace PAUSE = MNG_ENUM::PAUSE;
namespace SAVED = MNG_ENUM::SAVED;
namespace SHOP = MNG_ENUM::SHOP;
namespace CLEAR = MNG_ENUM::CLEAR;
namespace SOUND = MNG_ENUM::SOUND;
namespace TUTORIAL = MNG_ENUM::TUTORIAL;
namespace PLEASE = MNG_ENUM::PLEASE;

// The nine game modes in order, with their per-mode numbers; the clear key is "CLEAR_" + name.
struct GameMode {
    std::string_view name;  // "UNRANKED" .. "CHALLENGER"
    int32_t value;          // percentage of monster hit points, MNG_DATA._GAME_MODE
    int32_t reward_exp;
    int32_t reward_ticket;
    int32_t reward_diamond;
    const char* caption;  // the mode's name wherever the player reads it ("언랭크드"; tr() shows it)
    const char* button;   // the lobby's button of the mode ("3_UNRANKD" .. "3_CHALLENGER")
};

inline constexpr std::array<GameMode, 9> game_modes = {{
    {"UNRANKED", BALANCE::MODE_UNRANKED, BALANCE::REWARD_EXP_UNRANKED, BALANCE::REWARD_TICKET_UNRANKED,
     BALANCE::REWARD_DIAMOND_UNRANKED, tr_mark("언랭크드"), "3_UNRANKD"},
    {"IRON", BALANCE::MODE_IRON, BALANCE::REWARD_EXP_IRON, BALANCE::REWARD_TICKET_IRON,
     BALANCE::REWARD_DIAMOND_IRON, tr_mark("아이언"), "3_IRON"},
    {"BRONZE", BALANCE::MODE_BRONZE, BALANCE::REWARD_EXP_BRONZE, BALANCE::REWARD_TICKET_BRONZE,
     BALANCE::REWARD_DIAMOND_BRONZE, tr_mark("브론즈"), "3_BRONZE"},
    {"SILVER", BALANCE::MODE_SILVER, BALANCE::REWARD_EXP_SILVER, BALANCE::REWARD_TICKET_SILVER,
     BALANCE::REWARD_DIAMOND_SILVER, tr_mark("실버"), "3_SILVER"},
    {"GOLD", BALANCE::MODE_GOLD, BALANCE::REWARD_EXP_GOLD, BALANCE::REWARD_TICKET_GOLD,
     BALANCE::REWARD_DIAMOND_GOLD, tr_mark("골드"), "3_GOLD"},
    {"PLATINUM", BALANCE::MODE_PLATINUM, BALANCE::REWARD_EXP_PLATINUM, BALANCE::REWARD_TICKET_PLATINUM,
     BALANCE::REWARD_DIAMOND_PLATINUM, tr_mark("플래티넘"), "3_PLATINUM"},
    {"DIAMOND", BALANCE::MODE_DIAMOND, BALANCE::REWARD_EXP_DIAMOND, BALANCE::REWARD_TICKET_DIAMOND,
     BALANCE::REWARD_DIAMOND_DIAMOND, tr_mark("다이아몬드"), "3_DIAMOND"},
    {"MASTER", BALANCE::MODE_MASTER, BALANCE::REWARD_EXP_MASTER, BALANCE::REWARD_TICKET_MASTER,
     BALANCE::REWARD_DIAMOND_MASTER, tr_mark("마스터"), "3_MASTER"},
    {"CHALLENGER", BALANCE::MODE_CHALLENGER, BALANCE::REWARD_EXP_CHALLENGER,
     BALANCE::REWARD_TICKET_CHALLENGER, BALANCE::REWARD_DIAMOND_CHALLENGER, tr_mark("챌린저"),
     "3_CHALLENGER"},
}};

// The mode whose percentage is `value`, or null for any other value.
constexpr const GameMode* find_game_mode(int32_t value) {
    for (const GameMode& m : game_modes)
        if (m.value == value) return &m;
    return nullptr;
}

}  // namespace rimguard
