// The lobby scene "2_MAIN".
#pragma once

namespace engine {
class Engine;
}

namespace rimguard::scenes {

void register_lobby_scene(engine::Engine& e);

}  // namespace rimguard::scenes
