// TOWER_SATELLITE: the SATELLITE tower's ring. The root ("SATELLITE") sits at the arena centre
// and turns at `_SPEED` degrees per second times the game speed; its children, the orbiting
// bodies, carry the behaviour and a collider each and hurt every monster they sweep through.
// The satellite searches no target.
// - The bodies' colliders come switched off with the template and the root switches them on when
//   it hands them its damage, so no contact can land before the damage is known.
#pragma once

#include "core/singleton.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_SATELLITE : public SingleTon<TOWER_SATELLITE> {
  public:
    float _SPEED = 0;       // turning speed, degrees per second at x1
    float _DAMAGE = 0;      // every monster it touches
    float _DEATH_TIME = 0;  // lifetime in seconds at x1

    void start() override;   // root: hands its damage to the bodies, schedules its removal
    void update() override;  // root: turns
    void on_trigger_enter(engine::Collider& other) override;

  private:
    bool is_root() const;
};

}  // namespace rimguard
