// The tower inventory and the equip slots on MNG_GAME: the gold draw of a random NORMAL tower, the
// slot set-up, display and purchase (10 gold more for every slot bought), the tap flows that move
// towers between inventory cells and slots, and the refresh of the count labels with its mission
// checks.
// - Invariant: a slot is empty exactly when its roster entry (MNG_TOWER.EQUIP_TOWER) is "NULL" and
//   its "3_SPRITE" child is hidden; a tower is either counted in the inventory or sits in a slot,
//   never both, so every move takes it from one side and gives it to the other.
// - A pending change (MNG_MENU.STATE_RELEASE) returns the slot's tower at the next inventory tap,
//   once: the flag is cleared before the tower goes back.
#include <utility>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "services/mng_sound.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"
#include "upgrades/tower_mission.h"

namespace rimguard {

using inventory::close_popup;
using inventory::show_slot_tower;

namespace {

// Slot `slot`'s tower goes back into the inventory; the slot is left empty. An empty slot, or a
// roster entry that names no tower, returns nothing.
void return_slot_tower(MNG_OBJECT& o, MNG_TOWER& t, int slot) {
    if (slot < 0 || slot >= LENGTH::QUANTITY_EQUIP) return;
    if (int32_t* count = o.tower_count(t.EQUIP_TOWER[slot])) ranges::add_count(*count, 1);
    t.EQUIP_TOWER[slot] = std::string(empty_tower_id);
    show_slot_tower(o, slot, empty_tower_id);
}

// One copy of (rarity, index) leaves the inventory for slot `slot` and loses its highlight; false
// when there is none.
bool equip_from_inventory(MNG_OBJECT& o, MNG_TOWER& t, int32_t rarity, int32_t index, int slot) {
    const std::string_view id = tower_id(rarity, index);
    if (id == empty_tower_id || slot < 0 || slot >= LENGTH::QUANTITY_EQUIP) return false;
    int32_t& count = o.tower_counts(rarity)[index];
    if (count < 1) return false;
    count -= 1;
    return_slot_tower(o, t, slot);  // no flow equips over a tower, but none may vanish if one did
    inventory::set_neon(o, rarity, index, false);
    show_slot_tower(o, slot, id);
    t.EQUIP_TOWER[slot] = std::string(id);
    return true;
}

}  // namespace

// [SECTION] purchase of towers

void MNG_GAME::CREATE_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    if (o->_MONEY >= PRICE::TOWER) {
        o->_RANDOM = staged_draw_ >= 0 && staged_draw_ < LENGTH::QUANTITY_TOWER
                         ? std::exchange(staged_draw_, -1)
                         : engine::eng().random_range(0, LENGTH::QUANTITY_TOWER);
        SET_MONEY(o->_MONEY - PRICE::TOWER);
        play_effect("DRAW");
        BattleTally::spent("draw", PRICE::TOWER);
        ranges::add_count(o->NORMAL_TOWER[o->_RANDOM], 1);
        CREATE_LOG("CREATE_TOWER");
        inventory::announce_new_tower(*o, RATE::NORMAL, o->_RANDOM);
    } else {
        CREATE_LOG("FAIL_GOLD");
    }
    SET_TOWER();
}

// [SECTION] equip slots

void MNG_GAME::INIT_EQUIP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    o->_PRICE_EQUIP = PRICE::EQUIP;
    for (size_t i = 0; i < o->EQUIP.size(); ++i) o->EQUIP[i] = i < 2;
    SET_EQUIP();
}

void MNG_GAME::SET_EQUIP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (size_t i = 0; i < o->SPRITE_EQUIP.size(); ++i) {
        engine::Sprite* slot = o->SPRITE_EQUIP[i].get();
        if (!slot) continue;
        const char* name = o->EQUIP[i] ? "SELL_EQUIP" : "SELL_LOCK";
        slot->sprite_name = name;
        if (auto* button = slot->node().get<engine::Button>()) button->set_normal_sprite(name);
    }
}

void MNG_GAME::BUY_EQUIP() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    MNG_POPUP* popup = MNG_POPUP::H();
    engine::Node* warning =
        popup && popup->POPUP_EQUIP ? popup->POPUP_EQUIP->find_descendant("6_WARNING") : nullptr;
    if (o->_MONEY < o->_PRICE_EQUIP) {
        if (warning) warning->set_active(true);  // the popup stays open
        return;
    }
    if (warning) warning->set_active(false);
    for (size_t i = 0; i < o->EQUIP.size(); ++i) {
        if (o->EQUIP[i]) continue;
        o->EQUIP[i] = true;
        SET_MONEY(o->_MONEY - o->_PRICE_EQUIP);
        BattleTally::spent("slot", o->_PRICE_EQUIP);
        o->_PRICE_EQUIP += PRICE::EQUIP;
        break;
    }
    // Every slot already open: nothing is paid, the popup still closes.
    SET_EQUIP();
    close_popup(&MNG_POPUP::POPUP_EQUIP);
    if (TOWER_MISSION* mission = TOWER_MISSION::H()) mission->CHECK_MISSION("MISSION_2");
}

// [SECTION] moving towers between inventory and slots

void MNG_GAME::RELEASE_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_MENU* menu = MNG_MENU::H();
    if (o && t && menu) return_slot_tower(*o, *t, menu->STATE_EQUIP);
    close_popup(&MNG_POPUP::POPUP_CHANGE);
    SET_TOWER();
}

void MNG_GAME::CHANGE_TOWER() {
    close_popup(&MNG_POPUP::POPUP_CHANGE);
    if (MNG_POPUP* popup = MNG_POPUP::H()) popup->OPEN_POPUP_SELECT();
    // The slot's tower goes back when the player picks its replacement.
    if (MNG_MENU* menu = MNG_MENU::H()) menu->STATE_RELEASE = true;
}

void MNG_GAME::EQUIP_TOWER(engine::Node& _object) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_MENU* menu = MNG_MENU::H();
    if (!o || !t || !menu) return;
    o->TEMP_EQUIP = &_object;
    if (menu->STATE_RELEASE) {
        menu->STATE_RELEASE = false;
        return_slot_tower(*o, *t, menu->STATE_EQUIP);
    }
    if (int i = inventory::sell_index(_object.name(), LENGTH::QUANTITY_TOWER); i >= 0) menu->STATE_TOWER = i;
    const int32_t rarity = inventory::rarity_of_cell(_object);
    MNG_POPUP* popup = MNG_POPUP::H();
    if (popup && popup->IS_POPUP_SELECT()) {
        // The player is filling slot STATE_EQUIP.
        // With none of the picked tower the slot stays empty. (It is empty already: the select popup
        // opens on an empty slot or after the pending change returned its tower; should it hold
        // one, the tower goes back rather than being lost.)
        if (rarity >= 0 && !equip_from_inventory(*o, *t, rarity, menu->STATE_TOWER, menu->STATE_EQUIP))
            return_slot_tower(*o, *t, menu->STATE_EQUIP);
        close_popup(&MNG_POPUP::POPUP_SELECT);
    } else {
        // The tower popup reads the id from the cell's first child.
        engine::Node* first = _object.child(0);
        engine::Sprite* picture = first ? first->get<engine::Sprite>() : nullptr;
        if (popup) popup->OPEN_POPUP_TOWER(picture ? picture->sprite_name : std::string(empty_tower_id));
        if (rarity >= 0) {
            menu->STATE_RATE = rarity;
            inventory::set_neon(*o, rarity, menu->STATE_TOWER, false);
        }
    }
    SET_TOWER();
}

void MNG_GAME::EQUIP_TOWER_BUTTON() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_MENU* menu = MNG_MENU::H();
    MNG_POPUP* popup = MNG_POPUP::H();
    if (o && t && menu && popup && popup->IS_POPUP_TOWER()) {
        // The lowest open empty slot; a locked slot ends the scan.
        int free_slot = -1;
        for (int i = 0; i < LENGTH::QUANTITY_EQUIP; ++i) {
            if (!o->EQUIP[i]) break;
            if (t->EQUIP_TOWER[i] != empty_tower_id) continue;
            free_slot = i;
            break;
        }
        engine::Node* cell = o->TEMP_EQUIP.get();
        const int32_t rarity = cell ? inventory::rarity_of_cell(*cell) : -1;
        if (free_slot >= 0 && rarity >= 0) {
            menu->STATE_EQUIP = free_slot;
            equip_from_inventory(*o, *t, rarity, menu->STATE_TOWER, free_slot);
        }
    }
    close_popup(&MNG_POPUP::POPUP_TOWER);
    SET_TOWER();
}

// [SECTION] the count labels and their missions

void MNG_GAME::SET_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return;
    for (int32_t rarity = 0; rarity < rarity_count; ++rarity) {
        auto& counts = o->tower_counts(rarity);
        auto& labels = o->tower_labels(rarity);
        for (size_t i = 0; i < counts.size(); ++i)
            if (engine::Label* l = labels[i].get()) l->text = std::to_string(counts[i]);
    }
    if (MNG_TOWER* t = MNG_TOWER::H()) inventory::show_merge_marks(*o, *t);
    if (TOWER_MISSION* mission = TOWER_MISSION::H()) {
        mission->CHECK_MISSION("MISSION_0");
        mission->CHECK_MISSION("MISSION_1");
        for (int i = 0; i < LENGTH::QUANTITY_HIDDEN_MISSION; ++i)
            mission->CHECK_MISSION("HIDDEN_" + std::to_string(i));
    }
}

}  // namespace rimguard
