// The battle session's named fields for the headless runner and tests: the upgrade levels of
// TOWER_UPGRADE ("TOWER_UPGRADE._UPGRADE_HP_REGEN"). MNG_OBJECT's fields are the core's.
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_battle_state(engine::StateRegistry& r);

}  // namespace rimguard
