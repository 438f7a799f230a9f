// TOWER_GHOST: the GHOST tower's shot in its two stages, told apart by node name. The outgoing
// ghost ("GHOST") sweeps its target's lane outward like a piercing shot; when its lifetime ends
// it is replaced at the same spot by the returning ghost ("_GHOST"), tinted, which flies back to
// the base at three quarters of the speed, hurting with the ghost damage, for the same lifetime.
#pragma once

#include "combat/target_search.h"
#include "core/singleton.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/routine.h"

namespace rimguard {

class TOWER_GHOST : public SingleTon<TOWER_GHOST> {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;  // returning ghost: PARENT_TOWER, which plays no part
    engine::Vec3 ORIGINAL_POS;         // world space; the returning ghost keeps it at zero
    engine::Vec3 ORIGINAL_ANGLE;
    CandidateList MONSTER;
    float _SPEED = 0;         // world units per second
    float _DISTANCE = 0;      // range in world units
    float _DAMAGE = 0;        // every monster it touches
    float _GHOST_DAMAGE = 0;  // the returning ghost's damage
    float _DEATH_TIME = 0;    // lifetime of each stage in seconds at x1
    int _NEAR = 0;

    // Target search that copies the target's lane; never dooms. No target removes the ghost.
    void FIND_TARGET();
    // Waits `_time` seconds, then turns the outgoing ghost into the returning one.
    engine::Routine DESTROY_GHOST(float _time);
    // The returning ghost, where this one is.
    void CREATE_GHOST();

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace rimguard
