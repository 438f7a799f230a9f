// The homing bullet and the pulse wave of the PULSE tower.
#include "combat/tower_shooting.h"

#include "combat/shot_support.h"
#include "combat/tower_penetrance.h"
#include "core/mng_enum.h"

namespace rimguard {

namespace {
constexpr float kPulseLifetime = 0.5f;  // seconds at x1
}

void TOWER_SHOOTING::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, node())) shots::doom_if_lethal(*target, _DAMAGE);
}

void TOWER_SHOOTING::update() {
    shots::chase_or_remove(node(), TARGET.get(), _SPEED);
}

void TOWER_SHOOTING::on_trigger_enter(engine::Collider& other) {
    if (!shots::hit_target(other, TARGET.get(), _DAMAGE)) return;  // it flies through every other monster
    // The name test comes first, so other bullets draw no random number. The wave must be created
    // before the bullet is removed, because it copies the bullet's parents, speed, range and
    // damage.
    if (node().name() == "PULSE" && shots::chance_draw() < SKILL::CHANCE_PULSE) CREATE_PULSE();
    shots::remove_shot(node());
}

void TOWER_SHOOTING::CREATE_PULSE() {
    engine::Node* wave =
        shots::create_skill(PARENT_TOWER.get(), "Prefab/Skill/SKILL_PULSE_0", "SKILL_PULSE_0", {}, {});
    if (!wave) return;
    TOWER_PENETRANCE* pierce = wave->get<TOWER_PENETRANCE>();
    if (!pierce) return;
    pierce->PARENT_TOWER = PARENT_TOWER;
    pierce->PARENT_MONSTER = PARENT_MONSTER;
    pierce->_SPEED = _SPEED;
    pierce->_DISTANCE = _DISTANCE;
    pierce->_DAMAGE = _DAMAGE * SKILL::CHANCE_PULSE_DMG;
    // Given at x1, because the wave's own start() divides it by the game speed: 0.25 seconds at
    // speed 2.
    pierce->_DEATH_TIME = kPulseLifetime;
    // This must stay last, since the search works on the wave's own fields, which have to be
    // filled in first. The wave chooses its own target, which need not be the monster just hit.
    pierce->FIND_TARGET();
}

}  // namespace rimguard
