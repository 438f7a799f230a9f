// The rewarded-video service as the lobby calls it: ask for a video with a reward tag; a video
// watched to the end grants the reward named by the tag. rewarded_video() is the game context's
// (services/context.h); until one is put there, the built-in one answers "not ready" and nothing
// is ever shown.
#pragma once

#include <functional>
#include <string>

namespace rimguard::services {

// Outcomes the service reports for a shown video.
enum class VideoOutcome { Finished, Skipped, Failed };

class RewardedVideo {
  public:
    virtual ~RewardedVideo() = default;
    // Is a video ready at the placement ("rewardedVideo")? The built-in service: never.
    virtual bool is_ready(const std::string& placement) { return false; }
    // Asks for a video for the reward tag ("REWARD_RELIC"). When one is ready it is shown and,
    // once watched to the end, grant_video_reward(tag) runs on the main loop. Not ready: nothing
    // happens and nothing is shown.
    virtual void open(const std::string& reward_tag) {}
};

RewardedVideo& rewarded_video();  // of the context bound to this thread

// The reward of a finished video, on the main loop: the services call it, and it hands the tag to
// whoever grants rewards: the context's `video_reward` (the lobby's shop puts itself there while it
// lives: "REWARD_RELIC" is its free relic draw). With nobody there, or for a tag nobody knows,
// nothing is granted.
void grant_video_reward(const std::string& reward_tag);
using VideoRewardHandler = std::function<void(const std::string& reward_tag)>;

}  // namespace rimguard::services
