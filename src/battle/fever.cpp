// Fever on MNG_GAME: the fever button spends a full charge (200 minion kills) for the rest of the
// running round: minions walk three times as fast and each pays 1 more gold. The round clear
// ends it (it resets the fever fields) and the next countdown tick hides the overlay.
// - It can start only while a round's spawn phase runs with monsters still to kill, and only
//   once a round, however full the gauge is again.
#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "engine/ui/tween_fillamount.h"
#include "services/mng_sound.h"
#include "upgrades/tower_mission.h"

namespace rimguard {

namespace {

constexpr engine::Color kFeverCharging{1, 0.92f, 0.016f, 1};  // yellow, as the kills paint it below 200

}  // namespace

void MNG_GAME::START_FEVER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (!o->_ROUND_STARTED || o->_FEVER_STARTED || !(o->_CURRENT_KILL > 0) ||
        o->_FEVER_COUNT < BALANCE::FEVER_COUNT)
        return;
    o->_FEVER_STARTED = true;
    play_effect("FEVER");
    if (engine::Sprite* fx = o->SPRITE_FEVER_EFFECT.get()) fx->node().set_active(true);
    o->_FEVER_GOLD = BALANCE::FEVER_GOLD;
    o->_FEVER_SPEED = static_cast<float>(BALANCE::FEVER_SPEED);
    o->_FEVER_COUNT = 0;
    if (engine::Sprite* gauge = o->SPRITE_FEVER.get()) {
        gauge->color = kFeverCharging;
        engine::TweenFillamount::Begin(gauge->node(), 1.0f, 0.0f);
    }
    if (TOWER_MISSION* mission = TOWER_MISSION::H()) {
        mission->_FEVER_COUNT += 1;
        mission->CHECK_MISSION("MISSION_3");
    }
}

}  // namespace rimguard
