// The reward of a watched rewarded video. "REWARD_RELIC" is the lobby shop's free relic draw.
#include "services/rewarded_video.h"

namespace rimguard::services {

void grant_video_reward(const std::string& reward_tag) {}

}  // namespace rimguard::services
