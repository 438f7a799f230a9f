// The satellite ring.
#include "combat/tower_satellite.h"

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "engine/engine.h"

namespace rimguard {

bool TOWER_SATELLITE::is_root() const {
    return node().name() == "SATELLITE";
}

void TOWER_SATELLITE::start() {
    if (!is_root()) return;  // an orbiting body waits for its root
    // Only direct children are visited. Component and collider are looked up separately, so a
    // child that lacks one still gets the other handled.
    for (const auto& child : node().children()) {
        if (auto* body = child->get<TOWER_SATELLITE>()) body->_DAMAGE = _DAMAGE;
        if (auto* collider = child->get<engine::Collider>()) collider->set_enabled(true);
    }
    engine::eng().destroy(&node(), _DEATH_TIME / shots::game_speed());
}

void TOWER_SATELLITE::update() {
    // The bodies run this method too; without the check they would also spin about their own
    // centres.
    if (!is_root()) return;
    engine::Vec3& r = node().local_rotation;
    // Only z accumulates, while x and y are reset each frame. At 90 degrees per second, a 0.02
    // second frame at speed 2 adds 3.6 degrees.
    r = {0, 0, r.z + _SPEED * engine::eng().delta_time() * shots::game_speed()};
}

void TOWER_SATELLITE::on_trigger_enter(engine::Collider& other) {
    if (MNG_MONSTER* monster = shots::touched_monster(other)) shots::hurt(*monster, _DAMAGE);
}

}  // namespace rimguard
