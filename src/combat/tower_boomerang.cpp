// The boomerang: chase, hit, and walk on along monster order.
#include "combat/tower_boomerang.h"

#include "combat/shot_support.h"
#include "engine/engine.h"

namespace rimguard {

void TOWER_BOOMERANG::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, node())) shots::doom_if_lethal(*target, _DAMAGE);
}

void TOWER_BOOMERANG::start() {
    engine::eng().destroy(&node(), _DEATH_TIME / shots::game_speed());
}

void TOWER_BOOMERANG::update() {
    shots::chase_or_remove(node(), TARGET.get(), _SPEED);
}

void TOWER_BOOMERANG::on_trigger_enter(engine::Collider& other) {
    if (shots::hit_target(other, TARGET.get(), _DAMAGE)) RE_TARGET();
}

void TOWER_BOOMERANG::RE_TARGET() {
    if (MONSTER.empty()) {
        shots::remove_shot(node());
        return;
    }
    _NEAR += 1;
    // Greater, not equal: the walk may reach the position equal to the launch count.
    if (_NEAR > static_cast<int>(MONSTER.size())) {
        shots::remove_shot(node());
        return;
    }
    engine::Node* next = shots::monster_body(PARENT_MONSTER.get(), _NEAR);
    if (!next) {
        shots::remove_shot(node());
        return;
    }
    TARGET = next;  // neither range nor the dead flag is tested, and it is not doomed
}

}  // namespace rimguard
