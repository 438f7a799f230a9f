// MNG_MENU: the battle's side menu, a full-screen overlay with five pages that pauses the game
// while it is open, and the selection state of the equip and merge flows.
#pragma once

#include <array>

#include "core/singleton.h"
#include "engine/node.h"

namespace rimguard {

class MNG_MENU : public SingleTon<MNG_MENU> {
  public:
    engine::Ref<engine::Node> BACKGROUND;           // shown exactly while the menu is open
    engine::Ref<engine::Node> BUTTON_BACK;          // the menu's close button
    std::array<engine::Ref<engine::Node>, 5> MENU;  // pages, indexed by UI::MENU_TOWER .. MENU_SETTING
    int STATE_MENU = 0;                             // page shown when the menu opens
    int STATE_EQUIP = 0;                            // equip slot (0..9) the player last picked
    int STATE_TOWER = 0;                            // tower index (0..5) within its rarity last picked
    int STATE_RATE = 0;                             // rarity (RATE) of that tower
    bool STATE_RELEASE = false;  // replacing the tower of slot STATE_EQUIP, picking the replacement

    void start() override;  // the start values of a battle
    void OPEN_MENU();
    void CLOSE_MENU();
    void CHANGE_MENU(engine::Node& _name);
    // The menu is open exactly while BACKGROUND is shown.
    bool is_open() const;
    // The back key once the tutorial is done (the battle's frame update tests the key and the
    // tutorial): closed -> open on the settings page; open on settings -> closed; else nothing.
    void on_back_key();
};

}  // namespace rimguard
