// The core managers' named fields for the headless runner and tests ("MNG_OBJECT._MONEY",
// "MNG_OBJECT.EQUIP[3]", "MNG_DATA._GAME_MODE"): every value field, no widget references.
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_core_state(engine::StateRegistry& r);

}  // namespace rimguard
