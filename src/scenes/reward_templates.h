// The rewards' object templates: the gift box "Prefab/Bonus/GIFTBOX" that the round clear places
// under PARENT_BONUS, a button that opens the bonus popup (MNG_BONUS::OPEN_REWARD_POPUP).
#pragma once

namespace engine {
class Engine;
}

namespace rimguard::scenes {

void register_reward_templates(engine::Engine& e);

}  // namespace rimguard::scenes
