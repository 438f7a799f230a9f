// MNG_BONUS: tapping the gift box pauses the game (so the box can no longer expire), draws 5..12
// diamonds and opens the bonus popup, which triples them. Also the rewards' fields for the runner.
#include "battle/mng_bonus.h"

#include "core/mng_object.h"
#include "engine/engine.h"
#include "ui/battle_clock.h"
#include "ui/mng_popup.h"

namespace rimguard {

namespace {

void set_play(MNG_OBJECT& o, int32_t play) {
    o._GAME_PLAY = play;
    engine::eng().set_time_scale(static_cast<float>(play));
}

}  // namespace

void MNG_BONUS::OPEN_REWARD_POPUP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_POPUP* popup = MNG_POPUP::H();
    if (!o || !popup) return;
    set_play(*o, PAUSE::PAUSE);
    o->_RANDOM = engine::eng().random_range(BALANCE::REWARD_BONUS_MIN, BALANCE::REWARD_BONUS_MAX);
    _BONUS_DIAMOND = o->_RANDOM;
    popup->OPEN_POPUP_REWARD(_BONUS_DIAMOND);
    // A scene without the bonus popup could never close it: the game must not stay paused.
    if (!popup->POPUP_REWARD) {
        o->_GAME_PLAY = PAUSE::PLAY;
        resume_battle_time();
    }
}

int MNG_BONUS::triple_bonus() {
    _BONUS_DIAMOND = 3 * _BONUS_DIAMOND;
    return _BONUS_DIAMOND;
}

void register_rewards_state(engine::StateRegistry& r) {
    r.manager<MNG_BONUS>("MNG_BONUS").field("_BONUS_DIAMOND", &MNG_BONUS::_BONUS_DIAMOND);
}

}  // namespace rimguard
