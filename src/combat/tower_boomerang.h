// TOWER_BOOMERANG: the shot of the BOOMERANG tower. It chases its target like a bullet, and after
// each hit moves on to the monster next in monster order, until it passes the number of monsters
// its launch search found, runs out of monsters, or its lifetime ends.
#pragma once

#include "combat/target_search.h"
#include "core/singleton.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_BOOMERANG : public SingleTon<TOWER_BOOMERANG> {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;  // the monster body it chases now
    CandidateList MONSTER;             // the candidates of the launch search
    float _SPEED = 0;                  // world units per second
    float _DISTANCE = 0;               // launch range in world units
    float _DAMAGE = 0;                 // every hit
    float _DEATH_TIME = 0;             // lifetime in seconds at x1
    int _NEAR = 0;                     // the current target's position in monster order

    // Target search with the doom step (launch only); no target removes the shot at once.
    void FIND_TARGET();
    // After a hit: the monster at the next position becomes the target, or the shot goes.
    void RE_TARGET();

    void start() override;  // schedules the removal after the lifetime
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace rimguard
