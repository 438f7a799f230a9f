// Registers the program's scenes and object templates with an engine.
#pragma once

#include <string>

namespace engine {
class Engine;
class StateRegistry;
}  // namespace engine

namespace rimguard::scenes {

struct SceneContext {
    // Shown on the logo scene when the profile could not be read (plain words for the player).
    std::string profile_notice;
};

// Scenes and every module's object templates.
void register_scenes(engine::Engine& e, const SceneContext& context);
// Every module's named fields for the headless runner (once per program).
void register_state_fields(engine::StateRegistry& r);

}  // namespace rimguard::scenes
