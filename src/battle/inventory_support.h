// Small helpers shared by the inventory, merge and rolling-shop rules of MNG_GAME: the widgets of
// one equip slot and one inventory cell, the highlights and merge marks, what a merge can use, and
// closing a popup of MNG_POPUP when the scene has it. They hold no state.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "combat/mng_tower.h"
#include "core/mng_object.h"
#include "core/tower_id.h"
#include "engine/node.h"
#include "ui/mng_popup.h"

namespace rimguard::inventory {

// The child "3_SPRITE" of equip slot `slot` (its equipped tower), or null.
inline engine::Node* slot_tower_node(MNG_OBJECT& o, int slot) {
    if (slot < 0 || slot >= LENGTH::QUANTITY_EQUIP) return nullptr;
    engine::Sprite* button = o.SPRITE_EQUIP[slot].get();
    return button ? button->node().find("3_SPRITE") : nullptr;
}

// Shows `id` in slot `slot`, or hides its tower for "NULL".
inline void show_slot_tower(MNG_OBJECT& o, int slot, std::string_view id) {
    engine::Node* n = slot_tower_node(o, slot);
    if (!n) return;
    if (id == empty_tower_id) {
        n->set_active(false);
        return;
    }
    if (auto* s = n->get<engine::Sprite>()) s->sprite_name = std::string(id);
    n->set_active(true);
}

// The RATE of an inventory cell by its row, the cell's parent's parent ("3_LABEL_NORMAL" ..
// "3_LABEL_EPIC"); -1 for any other layout.
inline int32_t rarity_of_cell(const engine::Node& cell) {
    const engine::Node* row = cell.parent() ? cell.parent()->parent() : nullptr;
    if (!row) return -1;
    constexpr std::string_view head = "3_LABEL_";
    const std::string& name = row->name();
    if (name.rfind(head, 0) != 0) return -1;
    return rarity_of_name(std::string_view(name).substr(head.size()));
}

// i for a node named "2_SELL_" followed by i in 0..count-1; -1 otherwise.
inline int sell_index(const std::string& name, int count) {
    for (int i = 0; i < count; ++i)
        if (name == "2_SELL_" + std::to_string(i)) return i;
    return -1;
}

inline void set_neon(MNG_OBJECT& o, int32_t rarity, int32_t index, bool lit) {
    if (rarity < RATE::NORMAL || rarity > RATE::EPIC || index < 0 || index >= LENGTH::QUANTITY_TOWER) return;
    if (engine::Node* n = o.tower_neons(rarity)[index].get()) n->set_active(lit);
}

// Gold a sale pays for one copy of a tower of this RATE (0..4).
inline int32_t sale_price(int32_t rarity) {
    constexpr std::array<int32_t, 5> price = {SALE::NORMAL, SALE::MAGIC, SALE::RARE, SALE::UNIQUE,
                                              SALE::EPIC};
    return rarity >= RATE::NORMAL && rarity <= RATE::EPIC ? price[rarity] : 0;
}

// [SECTION] what a merge can use

// Copies of (rarity, index) standing in the slots.
inline int32_t equipped_copies(const MNG_TOWER& t, int32_t rarity, int32_t index) {
    const std::string_view id = tower_id(rarity, index);
    if (id == empty_tower_id) return 0;
    int32_t n = 0;
    for (const std::string& slot : t.EQUIP_TOWER) n += slot == id;
    return n;
}

// True when a merge of (rarity, index) would go ahead now: below EPIC, with three copies in the
// inventory and the slots together.
inline bool can_merge(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    if (rarity < RATE::NORMAL || rarity >= RATE::EPIC || index < 0 || index >= LENGTH::QUANTITY_TOWER)
        return false;
    return o.tower_counts(rarity)[index] + equipped_copies(t, rarity, index) >= LENGTH::QUANTITY_MERGE;
}

// Equipped copies a merge of (rarity, index) takes out of the slots: what the inventory lacks of
// three; 0 when the merge cannot go ahead.
inline int32_t merge_takes_equipped(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    if (!can_merge(o, t, rarity, index)) return 0;
    return std::max(0, LENGTH::QUANTITY_MERGE - o.tower_counts(rarity)[index]);
}

// The child "MERGE_MARK" of each inventory cell (the highlight's parent) is shown exactly while
// that cell's tower can merge.
inline void show_merge_marks(MNG_OBJECT& o, const MNG_TOWER& t) {
    for (int32_t r = 0; r < rarity_count; ++r)
        for (int32_t i = 0; i < LENGTH::QUANTITY_TOWER; ++i) {
            engine::Node* neon = o.tower_neons(r)[i].get();
            engine::Node* cell = neon ? neon->parent() : nullptr;
            if (engine::Node* mark = cell ? cell->find("MERGE_MARK") : nullptr)
                mark->set_active(can_merge(o, t, r, i));
        }
}

// A tower that came by a draw or a purchase: its cell's highlight is lit and the tower notice
// shows its picture and name.
inline void announce_new_tower(MNG_OBJECT& o, int32_t rarity, int32_t index) {
    set_neon(o, rarity, index, true);
    if (MNG_POPUP* p = MNG_POPUP::H())
        if (std::optional<NoticeTexts> texts = draw_notice_texts(tower_id(rarity, index)))
            p->NOTICE_DRAW(*texts);
}

// MNG_POPUP.CLOSE_POPUP on one of its popups, when the scene has them.
inline void close_popup(engine::Ref<engine::Node> MNG_POPUP::*which) {
    MNG_POPUP* p = MNG_POPUP::H();
    if (!p) return;
    if (engine::Node* n = (p->*which).get()) p->CLOSE_POPUP(*n);
}

}  // namespace rimguard::inventory
