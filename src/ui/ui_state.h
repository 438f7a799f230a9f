// The battle interface's named fields for the headless runner and tests: MNG_MENU's page and
// selection state ("MNG_MENU.STATE_MENU").
#pragma once

#include "engine/reflect.h"

namespace rimguard {

void register_ui_state(engine::StateRegistry& r);

}  // namespace rimguard
