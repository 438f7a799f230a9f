// Lists MNG_DATA's and MNG_OBJECT's value fields with the state registry, in declaration order,
// the inventory rows last.
#include "core/state_fields.h"

#include "core/mng_data.h"
#include "core/mng_object.h"
#include "core/tower_id.h"

namespace rimguard {

// Binds text names to the members of the two managers, so that a caller holding only a name and
// the registry can reach a value. Plain members, EQUIP among them, are bound by member pointer;
// the inventory rows go through a function that picks the row with tower_counts. A member that
// gets no entry here cannot be reached by name through this registration.
void register_core_state(engine::StateRegistry& r) {
    r.manager<MNG_DATA>("MNG_DATA").field("_GAME_MODE", &MNG_DATA::_GAME_MODE);

    using O = MNG_OBJECT;
    // Kept in a variable because the loop after the chain adds five more names to the same manager
    // entry. Each accessor there captures its rarity by value, so it keeps its own row:
    // "MAGIC_TOWER" with index 3 gives tower_counts(1)[3], as a reference that can also be
    // written.
    auto objects = r.manager<O>("MNG_OBJECT");
    // The string and the member pointer are independent: renaming a member leaves its text name as
    // it was.
    objects.field("_GAME_SPEED", &O::_GAME_SPEED)
        .field("_GAME_PLAY", &O::_GAME_PLAY)
        .field("_ROUND", &O::_ROUND)
        .field("_MONEY", &O::_MONEY)
        .field("_EXP", &O::_EXP)
        .field("_TICKET", &O::_TICKET)
        .field("_DIAMOND", &O::_DIAMOND)
        .field("_CURRENT_TIMER", &O::_CURRENT_TIMER)
        .field("_MINUTE", &O::_MINUTE)
        .field("_SECOND", &O::_SECOND)
        .field("_ANGLE", &O::_ANGLE)
        .field("_CURRENT_KILL", &O::_CURRENT_KILL)
        .field("_HP_REGEN_TIME", &O::_HP_REGEN_TIME)
        .field("_FEVER_SPEED", &O::_FEVER_SPEED)
        .field("_FEVER_TIME", &O::_FEVER_TIME)
        .field("_FEVER_GOLD", &O::_FEVER_GOLD)
        .field("_FEVER_COUNT", &O::_FEVER_COUNT)
        .field("_SHIELD_COUNT", &O::_SHIELD_COUNT)
        .field("_EQUIP_TOWER_QUANTITY", &O::_EQUIP_TOWER_QUANTITY)
        .field("EQUIP", &O::EQUIP)
        .field("_RANDOM", &O::_RANDOM)
        .field("_PRICE_EQUIP", &O::_PRICE_EQUIP)
        .field("_ROUND_STARTED", &O::_ROUND_STARTED)
        .field("_FEVER_STARTED", &O::_FEVER_STARTED)
        .field("_ROUND_CLEARED", &O::_ROUND_CLEARED)
        .field("_GAME_OVER", &O::_GAME_OVER);
    // The inventory rows by rarity name: "NORMAL_TOWER" .. "EPIC_TOWER".
    for (int32_t rarity = 0; rarity < rarity_count; ++rarity)
        objects.reached(std::string(rarity_name(rarity)) + "_TOWER", LENGTH::QUANTITY_TOWER,
                        [rarity](O& o, int i) -> int32_t& { return o.tower_counts(rarity)[i]; });
}

}  // namespace rimguard
