// MNG_POPUP::OPEN_POPUP_RESULT: shows the result popup. Its parts start hidden and the result
// sequence (MNG_GAME::INIT_RESULT) shows them one by one. When the scene did not hand the popup
// (or the record badge) to the manager, they are found by name once.
// - The base can fall in the very frame a tap opens the battle menu (that frame's time was
//   already running): the menu is closed then, or the result, which runs in game time and covers
//   the menu's close button, would wait for ever.
#include "engine/engine.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard {

namespace {

void find_once(engine::Ref<engine::Node>& ref, const char* name) {
    if (!ref) ref = engine::find_path(engine::eng().scene_root(), name, false);
}

}  // namespace

void MNG_POPUP::OPEN_POPUP_RESULT() {
    find_once(POPUP_RESULT, "POPUP_RESULT");
    find_once(POPUP_MAX, "POPUP_MAX");
    if (MNG_MENU* menu = MNG_MENU::H(); menu && menu->is_open()) menu->CLOSE_MENU();
    if (engine::Node* popup = POPUP_RESULT.get()) popup->set_active(true);
}

}  // namespace rimguard
