// Registration of MNG_TOWER's value fields with the program's table of named fields.
#include "combat/combat_state.h"

#include "combat/mng_tower.h"

namespace rimguard {

void register_combat_state(engine::StateRegistry& r) {
    r.manager<MNG_TOWER>("MNG_TOWER")
        .field("EQUIP_TOWER", &MNG_TOWER::EQUIP_TOWER)
        .field("COOL_TIME", &MNG_TOWER::COOL_TIME)
        .field("_HP", &MNG_TOWER::_HP)
        .field("_HP_MAX", &MNG_TOWER::_HP_MAX);
}

}  // namespace rimguard
