// Lists the battle session's value fields with the state registry. The upgrade levels are the
// upgrades' own (upgrades/upgrades_state.cpp); MNG_OBJECT's fields are the core's.
#include "battle/battle_state.h"

namespace rimguard {

void register_battle_state(engine::StateRegistry& r) {
    (void)r;
}

}  // namespace rimguard
