// Merging and selling on MNG_GAME, for the tower shown in the tower popup (MNG_MENU.STATE_RATE and
// STATE_TOWER): three copies become one random tower of the next rarity, taking equipped copies
// from the lowest slots when the inventory holds fewer than three; one inventory copy sells for
// the gold of its rarity. EPIC towers do not merge; equipped copies are never sold.
#include <array>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "services/mng_sound.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"

namespace rimguard {

void MNG_GAME::MERGE_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_MENU* menu = MNG_MENU::H();
    const int32_t rarity = menu ? menu->STATE_RATE : -1;
    const int32_t index = menu ? menu->STATE_TOWER : -1;
    const std::string_view id = tower_id(rarity, index);
    // EPIC towers, and anything that is no tower, only close the popup.
    if (!o || !t || rarity >= RATE::EPIC || id == empty_tower_id) {
        inventory::close_popup(&MNG_POPUP::POPUP_TOWER);
        SET_TOWER();
        return;
    }
    o->_EQUIP_TOWER_QUANTITY = inventory::equipped_copies(*t, rarity, index);
    if (!inventory::can_merge(*o, *t, rarity, index)) {
        inventory::close_popup(&MNG_POPUP::POPUP_TOWER);
        SET_TOWER();
        return;
    }
    if (const int32_t missing = inventory::merge_takes_equipped(*o, *t, rarity, index); missing > 0) {
        // The lowest slots give up their copies first; higher copies stay equipped.
        o->_EQUIP_TOWER_QUANTITY = missing;
        for (int slot = 0; slot < LENGTH::QUANTITY_EQUIP && o->_EQUIP_TOWER_QUANTITY > 0; ++slot) {
            if (t->EQUIP_TOWER[slot] != id) continue;
            menu->STATE_EQUIP = slot;
            o->_EQUIP_TOWER_QUANTITY -= 1;
            RELEASE_TOWER();
        }
    }
    o->tower_counts(rarity)[index] -= LENGTH::QUANTITY_MERGE;
    play_effect("MERGE");
    // Every tower of the next rarity is equally likely, whatever was merged.
    o->_RANDOM = engine::eng().random_range(0, LENGTH::QUANTITY_TOWER);
    ranges::add_count(o->tower_counts(rarity + 1)[o->_RANDOM], 1);
    inventory::set_neon(*o, rarity + 1, o->_RANDOM, true);
    inventory::close_popup(&MNG_POPUP::POPUP_TOWER);
    SET_TOWER();
}

void MNG_GAME::SALE_TOWER() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_MENU* menu = MNG_MENU::H();
    const int32_t rarity = menu ? menu->STATE_RATE : -1;
    const int32_t index = menu ? menu->STATE_TOWER : -1;
    if (o && tower_id(rarity, index) != empty_tower_id) {
        int32_t& count = o->tower_counts(rarity)[index];
        if (count > 0) {
            count -= 1;
            SET_MONEY(ranges::gold_plus(o->_MONEY, inventory::sale_price(rarity)));
            BattleTally::earned("sale", inventory::sale_price(rarity));
        }
    }
    SET_TOWER();  // the popup stays open for the next sale
}

}  // namespace rimguard
