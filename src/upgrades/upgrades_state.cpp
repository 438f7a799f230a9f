// Registration of TOWER_UPGRADE's and TOWER_MISSION's value fields with the program's table of
// named fields.
#include "upgrades/upgrades_state.h"

#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

void register_upgrades_state(engine::StateRegistry& r) {
    using U = TOWER_UPGRADE;
    auto upgrades = r.manager<U>("TOWER_UPGRADE");
    // "_UPGRADE_NORMAL" .. "_UPGRADE_HP_REGEN", "_PRICE_NORMAL" .. "_PRICE_HP_REGEN"
    for (int32_t u = 0; u < kGoldUpgradeCount; ++u) {
        // For u = 5 the name is "HP_MAX", giving "_UPGRADE_HP_MAX" and "_PRICE_HP_MAX".
        const std::string name(gold_upgrade_name(u));
        // TOWER_UPGRADE's own _UPGRADE_ and _PRICE_ members are references, which C++ cannot point
        // to as members, so a lambda reaches the array element; u is captured by value to keep
        // each lambda's own index.
        upgrades.reached("_UPGRADE_" + name, -1, [u](U& up, int) -> int32_t& { return up.gold[u].level; });
        // A price written here lasts only until SET_START recomputes it from the level.
        upgrades.reached("_PRICE_" + name, -1, [u](U& up, int) -> int32_t& { return up.gold[u].price; });
    }
    using M = TOWER_MISSION;
    r.manager<M>("TOWER_MISSION")
        .field("_RANDOM_MISSION", &M::_RANDOM_MISSION)
        .field("_FEVER_COUNT", &M::_FEVER_COUNT)
        .field("_CLEAR_MISSION", &M::_CLEAR_MISSION)
        .field("_CLEAR_HIDDEN", &M::_CLEAR_HIDDEN)
        .field("_REWARD_HIDDEN", &M::_REWARD_HIDDEN);
}

}  // namespace rimguard
