// MNG_MENU: opening, closing and paging the battle's side menu, and the back key's rule for it.
// The menu pauses by the time scale alone (0 while open; once closed, 1 unless something else that
// paused the game is still open, battle_clock.h); MNG_OBJECT._GAME_PLAY is never touched here.
#include "ui/mng_menu.h"

#include <string_view>
#include <unordered_map>

#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "ui/battle_clock.h"

namespace rimguard {

using engine::Node;

namespace {

void set_shown(const engine::Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}

// The page of each page button, by the button's node name.
int page_of_button(std::string_view name) {
    static const std::unordered_map<std::string_view, int> pages = {
        {"2_ICON_TOWER", UI::MENU_TOWER},     {"2_ICON_UPGADE", UI::MENU_UPGRADE},
        {"2_ICON_SHOP", UI::MENU_SHOP},       {"2_ICON_ACHIEVEMENT", UI::MENU_MISSION},
        {"2_ICON_SETTING", UI::MENU_SETTING},
    };
    auto it = pages.find(name);
    return it == pages.end() ? -1 : it->second;
}

}  // namespace

void MNG_MENU::start() {
    STATE_MENU = UI::MENU_TOWER;
    STATE_EQUIP = 0;
    STATE_RELEASE = false;
}

void MNG_MENU::OPEN_MENU() {
    set_shown(BACKGROUND, true);
    set_shown(BUTTON_BACK, true);
    for (auto& page : MENU) set_shown(page, false);
    if (STATE_MENU >= 0 && STATE_MENU < static_cast<int>(MENU.size())) set_shown(MENU[STATE_MENU], true);
    engine::eng().set_time_scale(0);
}

void MNG_MENU::CLOSE_MENU() {
    set_shown(BACKGROUND, false);
    set_shown(BUTTON_BACK, false);
    if (MNG_OBJECT* o = MNG_OBJECT::H())
        for (int32_t rarity = 0; rarity < rarity_count; ++rarity)
            for (auto& neon : o->tower_neons(rarity)) set_shown(neon, false);
    for (auto& page : MENU) set_shown(page, false);
    resume_battle_time();  // still 0 while the pause or bonus popup that paused the game is open
}

void MNG_MENU::CHANGE_MENU(Node& _name) {
    const int page = page_of_button(_name.name());
    if (page < 0) return;
    STATE_MENU = page;
    OPEN_MENU();
}

bool MNG_MENU::is_open() const {
    const Node* back = BACKGROUND.get();
    return back && back->active_self();
}

void MNG_MENU::on_back_key() {
    if (!is_open()) {
        STATE_MENU = UI::MENU_SETTING;
        OPEN_MENU();
    } else if (STATE_MENU == UI::MENU_SETTING) {
        CLOSE_MENU();
    }
}

}  // namespace rimguard
