// The ghost: out along the lane, then back to the base.
#include "combat/tower_ghost.h"

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "combat/tower_penetrance.h"
#include "engine/engine.h"
#include "engine/ui/sprite.h"

namespace rimguard {

namespace {
constexpr float kReturnSpeedFactor = 0.75f;
const engine::Color kReturnTint{1.0f, 155.0f / 255.0f, 1.0f, 1.0f};
}  // namespace

void TOWER_GHOST::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, node())) {
        ORIGINAL_POS = shots::lane_entry(*target);
        ORIGINAL_ANGLE = shots::lane_angle(*target);
    }
}

void TOWER_GHOST::start() {
    // Only the outgoing stage starts the routine. The returning ghost is named "_GHOST", so it
    // spawns no further ghost and relies on the removal scheduled in CREATE_GHOST().
    if (node().name() == "GHOST") start_routine(DESTROY_GHOST(_DEATH_TIME / shots::game_speed()));
}

engine::Routine TOWER_GHOST::DESTROY_GHOST(float _time) {
    co_await engine::wait(_time);
    // The routine dies with this component, so the ghost is still here.
    CREATE_GHOST();
    // Removal comes last because CREATE_GHOST() reads this node's position, rotation and stats.
    shots::remove_shot(node());
}

void TOWER_GHOST::CREATE_GHOST() {
    engine::Node* back = shots::create_skill(PARENT_TOWER.get(), "Prefab/Passive/Unique/GHOST", "_GHOST",
                                             node().local_position, node().local_rotation);
    if (!back) return;
    if (TOWER_GHOST* ghost = back->get<TOWER_GHOST>()) {
        ghost->PARENT_TOWER = PARENT_TOWER;
        ghost->PARENT_MONSTER = PARENT_MONSTER;
        if (auto* sprite = back->get_in_children<engine::Sprite>(true)) sprite->color = kReturnTint;
        // An outgoing speed of 4 gives a return speed of 3. _DEATH_TIME and _GHOST_DAMAGE are not
        // copied, since the returning ghost never runs DESTROY_GHOST().
        ghost->_SPEED = _SPEED * kReturnSpeedFactor;
        ghost->_DAMAGE = _GHOST_DAMAGE;
        ghost->TARGET = PARENT_TOWER;
    }
    // Scheduled outside the component check, so the new node is removed on time even if its
    // template carries no TOWER_GHOST.
    engine::eng().destroy(back, _DEATH_TIME / shots::game_speed());
}

void TOWER_GHOST::update() {
    // Both stages share this step. Only the outgoing ghost gets a rim point from FIND_TARGET();
    // the returning one still has ORIGINAL_POS at zero and so heads for the centre.
    pierce_flight(node(), ORIGINAL_POS, ORIGINAL_ANGLE, _SPEED);
}

void TOWER_GHOST::on_trigger_enter(engine::Collider& other) {
    if (MNG_MONSTER* monster = shots::touched_monster(other)) shots::hurt(*monster, _DAMAGE);
}

}  // namespace rimguard
