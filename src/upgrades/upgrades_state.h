// The named fields of the upgrades and missions for the headless runner and tests: the upgrade
// levels and prices ("TOWER_UPGRADE._UPGRADE_HP_REGEN") and the mission state
// ("TOWER_MISSION._CLEAR_MISSION[2]", "TOWER_MISSION._RANDOM_MISSION").
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_upgrades_state(engine::StateRegistry& r);

}  // namespace rimguard
