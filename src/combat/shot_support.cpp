// The shared shot rules of shot_support.h.
#include "combat/shot_support.h"

#include "combat/combat_links.h"
#include "combat/damage_numbers.h"
#include "combat/mng_monster.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "engine/engine.h"

namespace rimguard::shots {

float game_speed() {
    return combat::game_speed();
}

float size_bonus() {
    return combat::relic_stat(relic_level_key(6));
}

engine::Vec3 grown(engine::Vec3 s, float r) {
    return {s.x + r, s.y + r, s.z + r};
}

void move_toward(engine::Node& n, engine::Vec3 target, float max_step) {
    engine::Vec3 from = n.world_position();
    engine::Vec3 way = target - from;
    float length = way.length();
    // A target within reach is landed on exactly: 3 units away with a step of 4 ends on the
    // target, while 10 away moves by 4/10 of the way. The zero-length test keeps the division
    // below from ever seeing 0.
    if (length <= max_step || length <= 0.0f)
        n.set_world_position(target);
    else
        n.set_world_position(from + way * (max_step / length));
}

float frame_step(float speed) {
    return engine::eng().delta_time() * speed * game_speed();
}

void chase(engine::Node& shot, engine::Node& target, float speed) {
    // A target without a parent pivot gives lane angle 0.
    float lane = target.parent() ? target.parent()->local_rotation.z : 0.0f;
    shot.local_rotation = {0, 0, lane};
    move_toward(shot, target.world_position(), frame_step(speed));
}

void chase_or_remove(engine::Node& shot, engine::Node* target, float speed) {
    if (target)
        chase(shot, *target, speed);
    else
        remove_shot(shot);
}

void hurt(MNG_MONSTER& monster, float damage) {
    // Hit points may end below zero, and the tally takes the full damage: 5 left and a hit of 8
    // leaves -3 and counts 8.
    monster._HP -= damage;
    BattleTally::damage_by_running(damage);
    if (DamageNumbers* numbers = DamageNumbers::showing()) numbers->show(monster.node(), damage);
    if (monster._HP <= 0) monster.DEATH_MONSTER();
}

MNG_MONSTER* touched_monster(engine::Collider& other) {
    engine::Node& n = other.node();
    return n.tag == "MONSTER" ? n.get<MNG_MONSTER>() : nullptr;
}

bool hit_target(engine::Collider& other, engine::Node* target, float damage) {
    // Compares the node itself, so a homing shot passes over other monsters without harming them.
    if (!target || &other.node() != target) return false;
    if (MNG_MONSTER* monster = monster_of(target)) hurt(*monster, damage);
    // True even when the body has no behaviour left, so the boomerang still moves on to its next
    // target.
    return true;
}

int chance_draw() {
    return engine::eng().random_range(0, 100);
}

void remove_shot(engine::Node& shot) {
    engine::eng().destroy_now(&shot);
}

engine::Node* create_skill(engine::Node* parent_tower, const std::string& path, const std::string& name,
                           engine::Vec3 position, engine::Vec3 rotation) {
    MNG_OBJECT* object = MNG_OBJECT::H();
    if (!object || !parent_tower) return nullptr;
    engine::Node* skill = engine::eng().instantiate(path, parent_tower);
    // Stored before the null test, so a failed creation replaces the previous SKILL with null.
    object->SKILL = skill;
    if (!skill) return nullptr;
    skill->local_position = position;
    skill->local_rotation = rotation;
    // The bonus is added, not multiplied: a tower scale of 2 with 0.25 gives 2.25. This overwrites
    // any scale the template set.
    skill->local_scale = grown(parent_tower->local_scale, size_bonus());
    skill->set_name(name);
    inherit_origin(*skill);
    return skill;
}

}  // namespace rimguard::shots
