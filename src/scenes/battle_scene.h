// The battle scene "3_GAME": the managers of one battle, the arena with the base, and the portrait
// HUD (goods, timer, gold, monsters, base hit points, gauges, controls, banner and pause popup),
// plus the battle's own object templates (info panels, log entries).
#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace rimguard::scenes {

// Registers "3_GAME" and the battle templates (register_battle_templates).
void register_battle_scene(engine::Engine& e);
// "Prefab/Ui/INFO_MONSTER_1".."5", "Prefab/Ui/INFO_BOSS_1".."5" and "Prefab/Log/3_LOG_<kind>".
void register_battle_templates(engine::Engine& e);
// Builds the scene under its root (what loading "3_GAME" runs).
void build_battle_scene(engine::Node& root);

}  // namespace rimguard::scenes
