// Small rules every projectile behaviour shares: the game speed and the relic size bonus as the
// shots read them, the straight step toward a point, a hit on a monster, the chance draw of the
// chance skills, the monster a contact touched, and the removal of a shot.
#pragma once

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

// One hit: the monster's hit points drop by `damage`, and it dies when they are then at most 0.
void hurt(MNG_MONSTER& monster, float damage);
// The monster whose collider `other` began to touch a shot: its node must be tagged "MONSTER".
MNG_MONSTER* touched_monster(engine::Collider& other);

// A chance skill's draw: a whole number 0..99 from the engine's random source.
int chance_draw();

// Removes a shot (its whole tree) at once.
void remove_shot(engine::Node& shot);

}  // namespace shots
}  // namespace rimguard
