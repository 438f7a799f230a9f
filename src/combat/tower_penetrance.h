// TOWER_PENETRANCE: the piercing shots of DART, PALM, HELLARROW and STORM and the pulse wave of
// the PULSE tower. A piercing shot takes the lane of its target and runs from the centre to the
// rim point where that monster entered it, hurting every monster it touches, and vanishes when
// its lifetime ends. The storm grows to (2, 2, 1) over its life and stuns what it touches.
#pragma once

#include "combat/target_search.h"
#include "core/singleton.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_PENETRANCE : public SingleTon<TOWER_PENETRANCE> {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;
    engine::Vec3 ORIGINAL_POS;    // world space: where the shot flies to
    engine::Vec3 ORIGINAL_ANGLE;  // the lane's rotation (Euler degrees)
    CandidateList MONSTER;
    float _SPEED = 0;       // world units per second
    float _DISTANCE = 0;    // range in world units
    float _DAMAGE = 0;      // every monster it touches
    float _DEATH_TIME = 0;  // lifetime in seconds at x1
    int _NEAR = 0;

    // Target search that copies the target's lane; never dooms. No target removes the shot.
    void FIND_TARGET();
    // The storm's growth over its whole life; nothing for other names.
    void SKILL_STORM();

    void start() override;  // schedules the removal, starts the storm's growth
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

// The flight of the piercing shots and ghosts, one frame: turn to the lane, step toward the point.
void pierce_flight(engine::Node& shot, engine::Vec3 to, engine::Vec3 angle, float speed);

}  // namespace rimguard
