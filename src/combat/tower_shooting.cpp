// The homing bullet and the pulse wave of the PULSE tower.
#include "combat/tower_shooting.h"

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "combat/tower_penetrance.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "engine/engine.h"

namespace rimguard {

namespace {
constexpr float kPulseLifetime = 0.5f;  // seconds at x1
}

void TOWER_SHOOTING::FIND_TARGET() {
    shots::SearchResult found =
        shots::search_target(node(), PARENT_TOWER.get(), PARENT_MONSTER.get(), _DISTANCE, MONSTER);
    if (!found.target) {
        shots::remove_shot(node());
        return;
    }
    _NEAR = found.near;
    TARGET = found.target;
    shots::doom_if_lethal(*found.target, _DAMAGE);
}

void TOWER_SHOOTING::update() {
    if (!TARGET) {
        shots::remove_shot(node());
        return;
    }
    shots::chase(node(), *TARGET, _SPEED);
}

void TOWER_SHOOTING::on_trigger_enter(engine::Collider& other) {
    if (!TARGET || &other.node() != TARGET.get()) return;  // it flies through every other monster
    if (MNG_MONSTER* target = shots::monster_of(TARGET.get())) shots::hurt(*target, _DAMAGE);
    if (node().name() == "PULSE" && shots::chance_draw() < SKILL::CHANCE_PULSE) CREATE_PULSE();
    shots::remove_shot(node());
}

void TOWER_SHOOTING::CREATE_PULSE() {
    MNG_OBJECT* object = MNG_OBJECT::H();
    engine::Node* parent = PARENT_TOWER.get();
    if (!object || !parent) return;
    engine::Node* wave = engine::eng().instantiate("Prefab/Skill/SKILL_PULSE_0", parent);
    object->SKILL = wave;
    if (!wave) return;
    wave->local_position = {};
    wave->local_rotation = {};
    wave->local_scale = shots::grown(parent->local_scale, shots::size_bonus());
    wave->set_name("SKILL_PULSE_0");
    TOWER_PENETRANCE* pierce = wave->get<TOWER_PENETRANCE>();
    if (!pierce) return;
    pierce->PARENT_TOWER = PARENT_TOWER;
    pierce->PARENT_MONSTER = PARENT_MONSTER;
    pierce->_SPEED = _SPEED;
    pierce->_DISTANCE = _DISTANCE;
    pierce->_DAMAGE = _DAMAGE * SKILL::CHANCE_PULSE_DMG;
    pierce->_DEATH_TIME = kPulseLifetime;
    pierce->FIND_TARGET();
}

}  // namespace rimguard
