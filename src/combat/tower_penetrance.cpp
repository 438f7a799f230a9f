// Piercing shots, the pulse wave and the storm.
#include "combat/tower_penetrance.h"

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "engine/engine.h"
#include "engine/ui/tween.h"

namespace rimguard {

namespace {
constexpr float kStunSec = 2.0f;
const engine::Vec3 kStormFullScale{2, 2, 1};
}  // namespace

void pierce_flight(engine::Node& shot, engine::Vec3 to, engine::Vec3 angle, float speed) {
    shot.local_rotation = {0, 0, angle.z};
    shots::move_toward(shot, to, shots::frame_step(speed));
}

// The lane is copied once and update() never looks at TARGET again, so the shot flies on unchanged
// when that monster moves or dies.
void TOWER_PENETRANCE::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, node())) {
        ORIGINAL_POS = shots::lane_entry(*target);
        ORIGINAL_ANGLE = shots::lane_angle(*target);
    }
}

void TOWER_PENETRANCE::start() {
    engine::eng().destroy(&node(), _DEATH_TIME / shots::game_speed());
    SKILL_STORM();
}

void TOWER_PENETRANCE::SKILL_STORM() {
    if (node().name() != "STORM") return;
    // The duration matches the removal delay set in start(), so full size is reached just as the
    // storm ends: a lifetime of 3 at speed 2 gives 1.5 seconds for both. Change the two together.
    engine::TweenScale::begin(node(), _DEATH_TIME / shots::game_speed(), kStormFullScale);
}

void TOWER_PENETRANCE::update() {
    pierce_flight(node(), ORIGINAL_POS, ORIGINAL_ANGLE, _SPEED);
}

void TOWER_PENETRANCE::on_trigger_enter(engine::Collider& other) {
    MNG_MONSTER* monster = shots::touched_monster(other);
    if (!monster) return;
    // The stun is applied before this contact's damage. Its duration is handed over as it stands,
    // not divided by the game speed as the lifetime is.
    if (node().name() == "STORM") monster->CTRL_MONSTER("STUN", kStunSec, 0);
    shots::hurt(*monster, _DAMAGE);
}

}  // namespace rimguard
