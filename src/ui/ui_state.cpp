// Lists MNG_MENU's and MNG_TUTORIAL's value fields with the state registry.
#include "ui/ui_state.h"

#include "ui/mng_menu.h"
#include "ui/mng_tutorial.h"

namespace rimguard {

void register_ui_state(engine::StateRegistry& r) {
    using M = MNG_MENU;
    r.manager<M>("MNG_MENU")
        .field("STATE_MENU", &M::STATE_MENU)
        .field("STATE_EQUIP", &M::STATE_EQUIP)
        .field("STATE_TOWER", &M::STATE_TOWER)
        .field("STATE_RATE", &M::STATE_RATE)
        .field("STATE_RELEASE", &M::STATE_RELEASE);
    r.manager<MNG_TUTORIAL>("MNG_TUTORIAL").field("_TUTORIAL_STATE", &MNG_TUTORIAL::_TUTORIAL_STATE);
}

}  // namespace rimguard
