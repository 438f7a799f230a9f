// InventoryTest: the battle scene started, with short hands for the tower page: the count of a
// tower id, an inventory cell and an equip slot by their node paths, what a slot shows, and
// placing a tower into a slot as the equip flow leaves it (roster entry and "3_SPRITE" together).
#pragma once

#include <string>
#include <string_view>

#include "battle/battle_fixture.h"
#include "core/tower_id.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard::testing {

class InventoryTest : public BattleTest {
  protected:
    void SetUp() override {
        load_and_start();
        game().SET_MONEY(0);
    }

    MNG_MENU& menu() { return *MNG_MENU::H(); }
    MNG_POPUP& popup() { return *MNG_POPUP::H(); }

    int32_t& count(std::string_view id) { return *o().tower_count(id); }
    // "3_LABEL_MAGIC/2_SELL_1" for "1_CROW".
    static std::string cell_path(std::string_view id) {
        return "3_LABEL_" + std::string(rarity_name(tower_rarity(id))) + "/2_SELL_" +
               std::to_string(tower_index(id));
    }
    engine::Node& cell(std::string_view id) { return *node(cell_path(id)); }
    static std::string slot_path(int slot) { return "EQUIP_SLOTS/2_SELL_" + std::to_string(slot); }
    // The tower a slot shows, "NULL" while its "3_SPRITE" is hidden.
    std::string slot_shows(int slot) {
        engine::Node* t = node(slot_path(slot) + "/3_SPRITE");
        if (!t || !t->active_self()) return "NULL";
        return t->get<engine::Sprite>()->sprite_name;
    }
    // The slot holds `id` in the roster and on screen (no inventory copy is taken).
    void place(int slot, std::string_view id) {
        tower().EQUIP_TOWER[slot] = std::string(id);
        engine::Node* t = node(slot_path(slot) + "/3_SPRITE");
        t->get<engine::Sprite>()->sprite_name = std::string(id);
        t->set_active(true);
    }
    bool lit(std::string_view id) {
        return o().tower_neons(tower_rarity(id))[tower_index(id)]->active_self();
    }
    int log_entries(const std::string& kind) {
        int n = 0;
        for (const auto& c : o().PARENT_LOG->children()) n += c->name() == kind && c->alive();
        return n;
    }
    // The tower popup for a tower, as a tap on its cell leaves it.
    void pick(std::string_view id) { game().EQUIP_TOWER(cell(id)); }
};

}  // namespace rimguard::testing
