// The rewarded-video service as the lobby calls it: ask for a video with a reward tag; a video
// watched to the end grants the reward named by the tag. rewarded_video() is the current
// service; until one is set, the built-in one answers "not ready" and nothing is ever shown.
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

RewardedVideo& rewarded_video();            // the current service; the built-in "not ready" one until set
void set_rewarded_video(RewardedVideo* v);  // not owned; null returns to the built-in one

// The reward of a finished video, on the main loop: the services call it, and it hands the tag to
// whoever grants rewards (the lobby's shop registers itself while it lives: "REWARD_RELIC" is its
// free relic draw). With nobody registered, or for a tag nobody knows, nothing is granted.
void grant_video_reward(const std::string& reward_tag);
using VideoRewardHandler = std::function<void(const std::string& reward_tag)>;
void set_video_reward_handler(VideoRewardHandler handler);  // empty: nobody grants

}  // namespace rimguard::services
