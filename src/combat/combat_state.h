// The combat managers' named fields for the headless runner and tests: "MNG_TOWER.EQUIP_TOWER[3]"
// (settable: a script equips a tower with it), "MNG_TOWER.COOL_TIME[3]", "MNG_TOWER._HP",
// "MNG_TOWER._HP_MAX".
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_combat_state(engine::StateRegistry& r);

}  // namespace rimguard
