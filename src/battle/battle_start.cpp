// The battle start of MNG_GAME: the fixed order of the start sequence, the reset of the battle
// state (SET_START) and the start steps that belong to other rules: slots, inventory labels,
// shop offers, profile goods, relic and level perks, the snapshot and the tutorial. Steps whose
// rules are not in the game yet are named hooks that do nothing.
#include <cmath>

#include "battle/mng_game.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "lobby/mng_relic.h"
#include "platform/profile_store.h"
#include "scenes/tween_fillamount.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

// [SECTION] the start sequence

// Later steps rely on earlier ones; the snapshot (LOAD_SAVE) overwrites much of what comes before
// it, and the round chain started by INIT_ROUND reads the loaded round from then on.
void MNG_GAME::start() {
    SET_START();
    INIT_ROUND();
    INIT_EQUIP();
    INIT_ROLLING();
    SET_MONEY(BALANCE::START_GOLD + BALANCE::RELIC_STAT_7 * platform::profile().get_int(relic_level_key(7)));
    REFRESH_GOODS();
    REFRESH_MUTE();
    SET_RELIC_BONUS();
    for (const char* bonus : {"LEVEL_010", "LEVEL_020", "LEVEL_040", "LEVEL_090"}) SET_LEVEL_BONUS(bonus);
    SET_TOWER();
    if (platform::profile().get_int("SAVED_GAME") == SAVED::SAVED) LOAD_SAVE();
    if (platform::profile().get_int("USER_TUTORIAL") == TUTORIAL::NONE) start_tutorial();
}

void MNG_GAME::SET_START() {
    play_battle_music();
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    o->_GAME_PLAY = PAUSE::PLAY;  // the scene loads with the time scale at 1
    o->TEMP_EQUIP.reset();
    o->_ANGLE = 0;
    o->_CURRENT_TIMER = 0;
    o->_FEVER_GOLD = 0;
    o->_FEVER_COUNT = BALANCE::FEVER_COUNT;
    o->_FEVER_SPEED = 1;
    o->_EQUIP_TOWER_QUANTITY = 0;
    o->_EXP = 0;
    o->_TICKET = 0;
    o->_DIAMOND = 0;
    const int capacity = shield_capacity();
    o->_SHIELD_COUNT = capacity;
    o->_ROUND_STARTED = false;
    o->_FEVER_STARTED = false;
    o->_ROUND_CLEARED = false;
    o->_GAME_OVER = false;
    o->_HP_REGEN_TIME = BALANCE::HP_REGEN_TIME;
    if (TOWER_UPGRADE* upgrade = TOWER_UPGRADE::H()) upgrade->SET_UPGRADE();
    // Without shields (relic 5 not owned) the gauge stays empty.
    const float shield =
        capacity > 0 ? static_cast<float>(o->_SHIELD_COUNT) / static_cast<float>(capacity) : 0.0f;
    if (engine::Sprite* s = o->SPRITE_SHIELD.get()) TweenFillamount::Begin(s->node(), 1.0f / speed(), shield);
    if (engine::Sprite* s = o->SPRITE_FEVER.get()) TweenFillamount::Begin(s->node(), 1.0f / speed(), 1.0f);
    start_routine(START_REGEN_HP());
}

// [SECTION] slots and inventory

void MNG_GAME::INIT_EQUIP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    o->_PRICE_EQUIP = PRICE::EQUIP;
    for (size_t i = 0; i < o->EQUIP.size(); ++i) o->EQUIP[i] = i < 2;
    SET_EQUIP();
}

void MNG_GAME::SET_EQUIP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (size_t i = 0; i < o->SPRITE_EQUIP.size(); ++i) {
        engine::Sprite* slot = o->SPRITE_EQUIP[i].get();
        if (!slot) continue;
        const char* name = o->EQUIP[i] ? "SELL_EQUIP" : "SELL_LOCK";
        slot->sprite_name = name;
        if (auto* button = slot->node().get<engine::Button>()) button->set_normal_sprite(name);
    }
}

void MNG_GAME::SET_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (int32_t rarity = RATE::NORMAL; rarity <= RATE::EPIC; ++rarity) {
        auto& counts = o->tower_counts(rarity);
        auto& labels = o->tower_labels(rarity);
        for (size_t i = 0; i < counts.size(); ++i)
            if (engine::Label* l = labels[i].get()) l->text = std::to_string(counts[i]);
    }
    if (TOWER_MISSION* mission = TOWER_MISSION::H()) {
        mission->CHECK_MISSION("MISSION_0");
        mission->CHECK_MISSION("MISSION_1");
        for (int i = 0; i < LENGTH::QUANTITY_HIDDEN_MISSION; ++i)
            mission->CHECK_MISSION("HIDDEN_" + std::to_string(i));
    }
}

// [SECTION] shop, goods and perks

void MNG_GAME::INIT_ROLLING() {
    // The rolling shop's four fresh offers come with the shop.
}

void MNG_GAME::REFRESH_GOODS() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (engine::Label* l = o->LABEL_TICKET.get())
        l->text = std::to_string(platform::profile().get_int("USER_TICKET"));
    if (engine::Label* l = o->LABEL_DIAMOND.get())
        l->text = std::to_string(platform::profile().get_int("USER_DIAMOND"));
}

void MNG_GAME::SET_RELIC_BONUS() {
    TOWER_UPGRADE* up = TOWER_UPGRADE::H();
    MNG_RELIC* relic = MNG_RELIC::H();
    if (!up || !relic) return;
    const int r = static_cast<int>(std::trunc(relic->GET_RELIC_STAT(relic_level_key(2))));
    up->_UPGRADE_NORMAL += r;
    up->_UPGRADE_MAGIC += r;
    up->_UPGRADE_RARE += r;
    up->_UPGRADE_UNIQUE += r;
    up->_UPGRADE_EPIC += r;
    up->SET_UPGRADE();
}

void MNG_GAME::SET_LEVEL_BONUS(const std::string& _bonus) {
    // The level perks ("LEVEL_010" .. "LEVEL_100") come with the player's level.
    (void)_bonus;
}

// [SECTION] snapshot, tutorial, music

void MNG_GAME::LOAD_SAVE() {
    // Resuming the session snapshot comes with the snapshot.
}

void MNG_GAME::start_tutorial() {
    // The tutorial routine of a first play comes with the tutorial.
}

void MNG_GAME::play_battle_music() {
    // "BGM_GAME" is set and played once the music player exists.
}

// [SECTION] shared helpers

float MNG_GAME::speed() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    return o && o->_GAME_SPEED > 0 ? static_cast<float>(o->_GAME_SPEED) : 1.0f;
}

int MNG_GAME::shield_capacity() {
    MNG_RELIC* relic = MNG_RELIC::H();
    return relic ? static_cast<int>(std::trunc(relic->GET_RELIC_STAT(relic_level_key(5)))) : 0;
}

int MNG_GAME::game_mode() {
    MNG_DATA* data = MNG_DATA::H();
    return data ? data->_GAME_MODE : 0;
}

}  // namespace rimguard
