// The rule of battle_clock.h.
#include "ui/battle_clock.h"

#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard {

namespace {

// Tests the node's own flag, not its parents'; an empty reference counts as hidden.
bool shown(const engine::Ref<engine::Node>& n) {
    const engine::Node* node = n.get();
    return node && node->active_self();
}

}  // namespace

bool battle_held() {
    // Needs its own test because the menu stops time without changing _GAME_PLAY.
    if (const MNG_MENU* menu = MNG_MENU::H(); menu && menu->is_open()) return true;
    if (const MNG_OBJECT* o = MNG_OBJECT::H(); o && o->_GAME_PLAY == PAUSE::PAUSE) return true;
    if (const MNG_POPUP* popup = MNG_POPUP::H())
        if (shown(popup->POPUP_PAUSE) || shown(popup->POPUP_REWARD)) return true;
    return false;
}

// Hide the closing screen first, as CLOSE_MENU does: while it still shows, battle_held() is true
// and time stays at 0.
void resume_battle_time() {
    engine::eng().set_time_scale(battle_held() ? 0.0f : 1.0f);
}

}  // namespace rimguard
