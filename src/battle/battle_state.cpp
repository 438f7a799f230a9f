// Lists the battle session's value fields with the state registry.
#include "battle/battle_state.h"

#include "upgrades/tower_upgrade.h"

namespace rimguard {

void register_battle_state(engine::StateRegistry& r) {
    using U = TOWER_UPGRADE;
    r.manager<U>("TOWER_UPGRADE")
        .field("_UPGRADE_NORMAL", &U::_UPGRADE_NORMAL)
        .field("_UPGRADE_MAGIC", &U::_UPGRADE_MAGIC)
        .field("_UPGRADE_RARE", &U::_UPGRADE_RARE)
        .field("_UPGRADE_UNIQUE", &U::_UPGRADE_UNIQUE)
        .field("_UPGRADE_EPIC", &U::_UPGRADE_EPIC)
        .field("_UPGRADE_HP_MAX", &U::_UPGRADE_HP_MAX)
        .field("_UPGRADE_HP_REGEN", &U::_UPGRADE_HP_REGEN);
}

}  // namespace rimguard
