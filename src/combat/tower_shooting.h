// TOWER_SHOOTING: the homing bullet of the thirteen SHOOTING towers. It chases the monster its
// target search chose, hurts only that monster, and is gone after the hit. A PULSE bullet may
// release a pulse wave (a piercing shot from the centre) when it hits.
#pragma once

#include "combat/target_search.h"
#include "engine/node.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_SHOOTING : public engine::Component {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;  // the monster body it chases
    CandidateList MONSTER;
    float _SPEED = 0;     // world units per second
    float _DISTANCE = 0;  // range in world units, from the arena centre
    float _DAMAGE = 0;    // scaled damage of the one hit
    int _NEAR = 0;        // the target's position in monster order

    // Target search with the doom step; no target removes the bullet at once.
    void FIND_TARGET();
    // The pulse wave: created at the centre, twice the damage, half a second of life.
    void CREATE_PULSE();

    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace rimguard
