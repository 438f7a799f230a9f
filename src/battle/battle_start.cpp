// The battle start of MNG_GAME: the fixed order of the start sequence, the reset of the battle
// state (SET_START) and the start steps that belong to other rules: relic and level perks, the
// snapshot and the tutorial (slots, inventory and shop live with the inventory). Steps whose
// rules are not in the game yet are named hooks that do nothing.
#include <cmath>

#include "battle/mng_game.h"
#include "core/battle_tally.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/profile_keys.h"
#include "engine/ui/tween_fillamount.h"
#include "platform/profile_store.h"
#include "services/mng_sound.h"
#include "ui/mng_tutorial.h"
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
    if (MNG_OBJECT* o = MNG_OBJECT::H()) BattleTally::earned("start", o->_MONEY);
    REFRESH_GOODS();
    REFRESH_MUTE();
    SET_RELIC_BONUS();
    for (const char* bonus : {"LEVEL_010", "LEVEL_020", "LEVEL_040", "LEVEL_090"}) SET_LEVEL_BONUS(bonus);
    SET_TOWER();
    if (platform::profile().get_int(profile_key::SAVED_GAME) == SAVED::SAVED) LOAD_SAVE();
    if (platform::profile().get_int(profile_key::USER_TUTORIAL) == TUTORIAL::NONE) start_tutorial();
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
    if (engine::Sprite* s = o->SPRITE_SHIELD.get())
        engine::TweenFillamount::Begin(s->node(), 1.0f / speed(), shield);
    if (engine::Sprite* s = o->SPRITE_FEVER.get())
        engine::TweenFillamount::Begin(s->node(), 1.0f / speed(), 1.0f);
    start_routine(START_REGEN_HP());
}

// [SECTION] slots, inventory and shop: INIT_EQUIP, SET_EQUIP, SET_TOWER (battle/inventory.cpp),
// INIT_ROLLING and REFRESH_GOODS (battle/rolling_shop.cpp)

// [SECTION] perks: SET_RELIC_BONUS and SET_LEVEL_BONUS (battle/level_bonus.cpp)

// [SECTION] tutorial, music (the snapshot, LOAD_SAVE, lives in battle/snapshot.cpp)

void MNG_GAME::start_tutorial() {
    // On the tutorial's own component: the routine drives its overlays and ends with them.
    if (MNG_TUTORIAL* tutorial = MNG_TUTORIAL::H()) tutorial->start_routine(tutorial->START_TUTORIAL());
}

void MNG_GAME::play_battle_music() {
    play_music("BGM_GAME");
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
