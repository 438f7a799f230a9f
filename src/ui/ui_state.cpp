// Lists MNG_MENU's value fields with the state registry.
#include "ui/ui_state.h"

#include "ui/mng_menu.h"

namespace rimguard {

void register_ui_state(engine::StateRegistry& r) {
    using M = MNG_MENU;
    r.manager<M>("MNG_MENU")
        .field("STATE_MENU", &M::STATE_MENU)
        .field("STATE_EQUIP", &M::STATE_EQUIP)
        .field("STATE_TOWER", &M::STATE_TOWER)
        .field("STATE_RATE", &M::STATE_RATE)
        .field("STATE_RELEASE", &M::STATE_RELEASE);
}

}  // namespace rimguard
