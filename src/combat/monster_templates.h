// The monster templates "Prefab/Monster/MINION_1" .. "MINION_5", "BOSS_1" .. "BOSS_5" and
// "PUPPET": a pivot at the arena centre whose child 0 is the body (MNG_MONSTER, a trigger circle
// tagged "MONSTER", its sprite and an upright hit-point bar). Minions and bosses stand on the rim;
// the puppet stands still inside the ring, in reach of every tower and clear of the base.
#pragma once

namespace engine {
class Engine;
}

namespace rimguard {

// Pivot units from the centre to the puppet's body (the rim is at 420, the base's edge at 45).
inline constexpr float kPuppetPivotDistance = 200.0f;

void register_monster_templates(engine::Engine& e);

}  // namespace rimguard
