// The gift box on MNG_GAME: placed after the rounds 6, 22 and 38 for 10 seconds of game time, and
// the bonus popup's close button, which resumes the game, pays the tripled bonus into the battle's
// diamonds once and removes the box. Tapping the box is MNG_BONUS's (mng_bonus.cpp). An untouched
// box disappears and pays nothing.
#include "battle/mng_bonus.h"
#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "ui/battle_clock.h"
#include "ui/mng_popup.h"

namespace rimguard {

namespace {

constexpr const char* kGiftBoxPath = "Prefab/Bonus/GIFTBOX";
constexpr double kGiftBoxSec = 10;  // game time

}  // namespace

void MNG_GAME::INIT_BONUS() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    // Placed like a spawn: at the container's centre, with the scale of PARENT_MONSTER.
    if (engine::Node* box = place_spawn(kGiftBoxPath, "GIFTBOX", o->PARENT_BONUS.get()))
        engine::eng().destroy(box, kGiftBoxSec);
}

void MNG_GAME::GET_VIDEO_REWARD(engine::Node& _obj) {
    if (_obj.name() != "3_CLOSE") return;
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    MNG_POPUP* popup = MNG_POPUP::H();
    engine::Node* reward = popup ? popup->POPUP_REWARD.get() : nullptr;
    // The close button of a popup that is not open does nothing (it must not undo a pause).
    if (reward && !reward->active_self()) return;

    o->_GAME_PLAY = PAUSE::PLAY;
    if (MNG_BONUS* bonus = MNG_BONUS::H()) {
        o->_DIAMOND = ranges::gain_plus(o->_DIAMOND, bonus->_BONUS_DIAMOND);
        bonus->_BONUS_DIAMOND = 0;  // paid once
    }
    if (reward) reward->set_active(false);
    resume_battle_time();  // once the popup is gone; still 0 while the menu or the pause popup is open
    if (engine::Node* parent = o->PARENT_BONUS.get())
        if (engine::Node* box = parent->child(0)) engine::eng().destroy(box);
    REFRESH_GOT_GOODS();
}

}  // namespace rimguard
