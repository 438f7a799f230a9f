// The rewarded-video service as the lobby calls it: ask for a video with a reward tag; a video
// watched to the end grants the reward named by the tag. rewarded_video() is the current
// service; until one is set, the built-in one answers "not ready" and nothing is ever shown.
#pragma once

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

RewardedVideo& rewarded_video();            // the current service; the built-in "not ready" one until set
void set_rewarded_video(RewardedVideo* v);  // not owned; null returns to the built-in one

// The reward of a finished video, on the main loop: "REWARD_RELIC" is the lobby's free relic
// draw; any other tag grants nothing. Services call it; it lives with the lobby's shop.
void grant_video_reward(const std::string& reward_tag);

}  // namespace rimguard::services
