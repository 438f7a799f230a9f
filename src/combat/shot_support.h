// Small rules every projectile behaviour shares: the game speed and the relic size bonus as the
// shots read them, the launch search, the straight step toward a point, the chase, a hit on a
// monster, the chance draw of the chance skills, the monster a contact touched, the skill node a
// shot leaves behind, and the removal of a shot.
#pragma once

#include <string>

#include "combat/target_search.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/physics.h"

namespace rimguard {

class MNG_MONSTER;

namespace shots {

// MNG_OBJECT._GAME_SPEED (1..4) as a factor; 1 when the battle state is missing.
float game_speed();
// The relic stat of "RELIC_LEVEL_6": added to a shot's scale on each axis (0 .. 0.25).
float size_bonus();
// `s` grown by `r` on each of the three axes.
engine::Vec3 grown(engine::Vec3 s, float r);

// Moves the node's world position straight toward `target` (world units) by at most `max_step`,
// never past it.
void move_toward(engine::Node& n, engine::Vec3 target, float max_step);
// The step of this frame for a speed in world units per second: frame time x speed x game speed.
float frame_step(float speed);
// One frame of a homing shot: turn along the lane of the target's pivot, step toward the body.
void chase(engine::Node& shot, engine::Node& target, float speed);
// One frame of a bullet-like shot: the chase while it has a target, else its removal.
void chase_or_remove(engine::Node& shot, engine::Node* target, float speed);

// One hit: the monster's hit points drop by `damage`, and it dies when they are then at most 0.
void hurt(MNG_MONSTER& monster, float damage);
// The monster whose collider `other` began to touch a shot: its node must be tagged "MONSTER".
MNG_MONSTER* touched_monster(engine::Collider& other);
// A chasing shot's contact: false unless `other` is its target's body; then that monster (if it
// still has its behaviour) takes `damage`, and true.
bool hit_target(engine::Collider& other, engine::Node* target, float damage);

// A chance skill's draw: a whole number 0..99 from the engine's random source.
int chance_draw();

// Removes a shot (its whole tree) at once.
void remove_shot(engine::Node& shot);

// The launch search of a behaviour with the shared targeting fields (PARENT_TOWER, PARENT_MONSTER,
// _DISTANCE, MONSTER, _NEAR, TARGET), measured from `from` (the shot, or a flash's root). With a
// target it sets _NEAR and TARGET and returns it; with none it removes `from` at once, and with it
// the behaviour, and returns null: the caller must not touch the behaviour then.
template <class Shot>
engine::Node* take_target(Shot& shot, engine::Node& from) {
    SearchResult found =
        search_target(from, shot.PARENT_TOWER.get(), shot.PARENT_MONSTER.get(), shot._DISTANCE, shot.MONSTER);
    if (!found.target) {
        remove_shot(from);
        return nullptr;
    }
    shot._NEAR = found.near;
    shot.TARGET = found.target;
    return found.target;
}

// A skill node a shot leaves: created from `path` under `parent_tower` at `position`, turned by
// `rotation`, the tower's scale grown by the size bonus, named `name` and kept in
// MNG_OBJECT.SKILL. Null when the battle state or the tower root is missing or nothing was made.
engine::Node* create_skill(engine::Node* parent_tower, const std::string& path, const std::string& name,
                           engine::Vec3 position, engine::Vec3 rotation);

}  // namespace shots
}  // namespace rimguard
