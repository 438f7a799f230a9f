// TOWER_FLASH: the shots that do not fly, on the first child of their root. Beams (BEAM,
// FIREBREATH) stay anchored at the centre and point down the lane their target walked when fired;
// an EXPLOSION blast lands where its target stood; by chance an EXPLOSION instead sets off the
// explosion chain: one double-strength blast ("SKILL_EXPLOSION_0") on each of the first eleven
// monsters in monster order, each following its monster. The child's sprite and collider come
// switched off and are switched on in its first frame, once aimed.
#pragma once

#include "combat/target_search.h"
#include "core/singleton.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace rimguard {

class TOWER_FLASH : public SingleTon<TOWER_FLASH> {
  public:
    engine::Ref<engine::Node> PARENT_TOWER;
    engine::Ref<engine::Node> PARENT_MONSTER;
    engine::Ref<engine::Node> TARGET;
    engine::Vec3 ORIGINAL_POS;    // a position inside the target's pivot
    engine::Vec3 ORIGINAL_ANGLE;  // the target pivot's rotation
    CandidateList MONSTER;
    float _DISTANCE = 0;    // range in world units, measured from the root
    float _DAMAGE = 0;      // every monster it touches
    float _DEATH_TIME = 0;  // lifetime in seconds at x1
    int _NEAR = 0;

    // Target search from the root; no target removes the whole root.
    void FIND_TARGET();
    // The explosion chain: a blast on each of the first eleven monsters, then this shot goes.
    void FIND_TARGET_EXPLOSION();
    // One chain blast on `_target`, twice this shot's damage.
    void CREATE_EXPLOSION(engine::Node* _target);

    void start() override;  // the chain's chance roll, then the removal of the root
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

  private:
    engine::Node& root() const;
    void switch_on();
};

}  // namespace rimguard
