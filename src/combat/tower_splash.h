// TOWER_SPLASH: the behaviour of the seven splash towers, in two roles told apart by the node.
// - The splash shot (named after the tower, never tagged "SPLASH") chases its target like a
//   bullet, deals its unscaled direct hit to that monster alone and leaves its skill area there.
// - The skill area ("SKILL_<NAME>_0", tagged "SPLASH") hurts every monster entering it once with
//   the splash damage; the ice-arrow and smoke-bomb areas slow, the magnetic and mushroom areas
//   start damage over time that runs on the area and ends with it.
#pragma once

#include <string>

#include "combat/target_search.h"
#include "core/singleton.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_SPLASH : public SingleTon<TOWER_SPLASH> {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;  // shot: the chased body; area: none
    CandidateList MONSTER;
    float _SPEED = 0;          // world units per second
    float _DISTANCE = 0;       // range in world units
    float _DAMAGE = 0;         // shot: the unscaled direct hit; area: the shot's splash damage
    float _SPLASH_DAMAGE = 0;  // shot: the scaled damage its area will do
    int _NEAR = 0;

    // Target search with the doom step against the direct hit alone (the splash is not counted).
    void FIND_TARGET();
    // The skill area of the same name, where the shot is now.
    void CREATE_BOMB();
    void CREATE_CARD();
    void CREATE_DECAYBOMB();
    void CREATE_ICEARROW();
    void CREATE_MAGNETIC();
    void CREATE_MUSHROOM();
    void CREATE_SMOKEBOMB();

    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

  private:
    // Creates the area from `path`, names it `name` and removes it after `lifetime_sec` at x1.
    void create_area(const std::string& path, const std::string& name, float lifetime_sec);
};

}  // namespace rimguard
