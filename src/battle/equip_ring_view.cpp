// The equip ring's per-frame refresh from the tower roster and the unlocked slots.
#include "battle/equip_ring_view.h"

#include "combat/mng_tower.h"
#include "core/mng_object.h"
#include "core/tower_id.h"

namespace rimguard {

namespace {
constexpr engine::Color kOpen{1, 1, 1, 1};
constexpr engine::Color kLocked{0.45f, 0.42f, 0.5f, 0.45f};
}  // namespace

void EquipRingView::update() {
    refresh();
}

void EquipRingView::refresh() {
    MNG_TOWER* roster = MNG_TOWER::H();
    MNG_OBJECT* o = MNG_OBJECT::H();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Without MNG_OBJECT every slot counts as locked, so its backing is dimmed.
        const bool open = o && o->EQUIP[i];
        if (engine::Sprite* s = slots[i].get()) s->color = open ? kOpen : kLocked;
        engine::Sprite* t = towers[i].get();
        if (!t) continue;
        const std::string& id = roster ? roster->EQUIP_TOWER[i] : std::string();
        // Decided by the roster entry alone: a locked slot that holds a tower still shows it, and
        // only the backing is dimmed.
        const bool equipped = find_tower(id).has_value();
        if (equipped) t->sprite_name = id;
        // This runs every frame, so the node is switched only when its state differs; a hidden
        // sprite keeps its last name until another tower is equipped.
        if (t->node().active_self() != equipped) t->node().set_active(equipped);
    }
}

}  // namespace rimguard
