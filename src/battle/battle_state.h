// The battle session's named fields for the headless runner and tests. MNG_OBJECT's fields are
// the core's, the upgrade levels the upgrades' own.
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_battle_state(engine::StateRegistry& r);

}  // namespace rimguard
