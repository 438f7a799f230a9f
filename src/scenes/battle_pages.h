// The side menu's pages and the battle's popups are built by the modules that own their rules,
// each into a node the battle scene gives it. The battle scene calls these while it builds.
#pragma once

#include "engine/math.h"

namespace engine {
class Node;
class Button;
}  // namespace engine

namespace rimguard::scenes {

// Page "MENU_TOWER": the ten equip slot buttons under "EQUIP_SLOTS" ("2_SELL_0" .. "2_SELL_9")
// and the inventory rows "3_LABEL_NORMAL" .. "3_LABEL_EPIC" with cells "2_SELL_0" .. "2_SELL_5",
// the draw of random towers and the rolling shop.
void build_tower_page(engine::Node& page);
// "BUTTON_CREATE_TOWER" under `parent` at `pos`: the draw of a random NORMAL tower for gold, with
// its price. The tower page has one, and so has the battle screen's control bar.
engine::Button* build_draw_button(engine::Node& parent, engine::Vec2 pos);
// Page "MENU_UPGRADE": rarity, maximum-hit-point and regeneration upgrades for gold.
void build_upgrade_page(engine::Node& page);
// Page "MENU_SHOP": permanent upgrades for diamonds.
void build_shop_page(engine::Node& page);
// Page "MENU_MISSION": the five mission boards.
void build_mission_page(engine::Node& page);
// Page "MENU_SETTING": sound, save and quit, restart, lobby.
void build_setting_page(engine::Node& page);

// Popups under the battle's popup layer: the result popup and the gift-box bonus popup.
void build_result_popup(engine::Node& popups);
void build_reward_popup(engine::Node& popups);
// The tutorial's step overlays and text panel inside the (hidden) tutorial popup.
void build_tutorial(engine::Node& popup_tutorial);

}  // namespace rimguard::scenes
