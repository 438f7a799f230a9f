// The object templates of every tower shot, skill area, pulse wave, returning ghost and chain
// blast ("Prefab/Tower/FIREBALL", "Prefab/Skill/SKILL_BOMB_0", ...).
#pragma once

namespace engine {
class Engine;
}

namespace rimguard {

void register_shot_templates(engine::Engine& e);

}  // namespace rimguard
