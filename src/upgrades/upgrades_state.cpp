// Registration of TOWER_UPGRADE's and TOWER_MISSION's value fields with the program's table of
// named fields.
#include "upgrades/upgrades_state.h"

#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

void register_upgrades_state(engine::StateRegistry& r) {
    using U = TOWER_UPGRADE;
    // Each text name is paired by hand with its member, so a renamed field needs both changed. The
    // prices are derived values: one written from outside lasts only until the next SET_START
    // computes it from the level again.
    r.manager<U>("TOWER_UPGRADE")
        .field("_UPGRADE_NORMAL", &U::_UPGRADE_NORMAL)
        .field("_UPGRADE_MAGIC", &U::_UPGRADE_MAGIC)
        .field("_UPGRADE_RARE", &U::_UPGRADE_RARE)
        .field("_UPGRADE_UNIQUE", &U::_UPGRADE_UNIQUE)
        .field("_UPGRADE_EPIC", &U::_UPGRADE_EPIC)
        .field("_UPGRADE_HP_MAX", &U::_UPGRADE_HP_MAX)
        .field("_UPGRADE_HP_REGEN", &U::_UPGRADE_HP_REGEN)
        .field("_PRICE_NORMAL", &U::_PRICE_NORMAL)
        .field("_PRICE_MAGIC", &U::_PRICE_MAGIC)
        .field("_PRICE_RARE", &U::_PRICE_RARE)
        .field("_PRICE_UNIQUE", &U::_PRICE_UNIQUE)
        .field("_PRICE_EPIC", &U::_PRICE_EPIC)
        .field("_PRICE_HP_MAX", &U::_PRICE_HP_MAX)
        .field("_PRICE_HP_REGEN", &U::_PRICE_HP_REGEN);
    using M = TOWER_MISSION;
    // The three arrays are registered whole, under one name each. The rewards of the ordinary
    // missions are private to TOWER_MISSION, so their member pointer cannot be named here.
    r.manager<M>("TOWER_MISSION")
        .field("_RANDOM_MISSION", &M::_RANDOM_MISSION)
        .field("_FEVER_COUNT", &M::_FEVER_COUNT)
        .field("_CLEAR_MISSION", &M::_CLEAR_MISSION)
        .field("_CLEAR_HIDDEN", &M::_CLEAR_HIDDEN)
        .field("_REWARD_HIDDEN", &M::_REWARD_HIDDEN);
}

}  // namespace rimguard
