// The battle's side menu and overlays as laid out in the battle scene: the menu frame with its
// five pages, the popups above it and the notices above everything. The battle scene calls these
// in this order, after the HUD, so that tree order (draw order) puts each layer above the last.
#pragma once

namespace engine {
class Node;
}

namespace rimguard {
class MNG_MENU;
class MNG_MONSTER;
class MNG_POPUP;
class MNG_OBJECT;
}  // namespace rimguard

namespace rimguard::scenes {

// "BUTTON_MENU" in the battle screen's bottom bar: opens the menu on its last page.
void build_menu_button(engine::Node& bar);

// The side menu under `ui`: "MENU_FRAME" with BACKGROUND (full-screen backdrop, header strip
// above y 550 with the page title, the five page buttons below y -520), the pages "MENU_TOWER" ..
// "MENU_SETTING" (content between y -520 and y 550, built by their owners) and BUTTON_BACK.
// Everything starts hidden; MNG_MENU gets its references.
void build_side_menu(engine::Node& ui, MNG_MENU& menu);

// The popup layer "POPUPS": POPUP_SELECT_BACK, POPUP_SELECT, POPUP_EQUIP, POPUP_TOWER,
// POPUP_CHANGE, POPUP_TUTORIAL and the result and bonus popups of their owners; all hidden.
void build_popups(engine::Node& ui, MNG_POPUP& popup, MNG_OBJECT& o);

// The boss on the field, alive; null while there is none.
const MNG_MONSTER* living_boss();
// The training puppet on the field (the last one in monster order), or null.
const MNG_MONSTER* training_puppet();

// Where a living boss stands, in world units (the arena's centre at the origin); false while none
// is on the field. The overlays of the arena keep to the other side of it.
bool boss_position(float& x, float& y);

// The notice layer "NOTICES": POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD, POPUP_NOTICE_MISSION, each
// with children 0 panel, 1 picture, 2 title label, 3 text label; all hidden.
void build_notices(engine::Node& ui, MNG_POPUP& popup);

}  // namespace rimguard::scenes
