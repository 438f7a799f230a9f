// MNG_ADS: the stand-in video service and the reward.
#include "services/mng_ads.h"

#include "engine/engine.h"
#include "services/mng_sound.h"
#include "services/rewarded_video.h"
#include "services/service_screens.h"
#include "services/services_config.h"

namespace rimguard {

bool MNG_ADS::is_ready(const std::string& placement) const {
    return placement == "rewardedVideo" && services_config().video != "not_ready";
}

void MNG_ADS::ADS_OPEN(const std::string& _type) {
    REWARD_STATE = _type;
    if (playing_ || !is_ready("rewardedVideo")) return;
    if (services_config().video == "fail") {  // the service takes the request, then reports a failure
        fail_next_frame_ = true;
        return;
    }
    playing_ = true;
    played_sec_ = 0;
    services::service_screens().open_video_overlay();
}

void MNG_ADS::CLOSE_VIDEO() {
    if (playing_) finish(VideoOutcome::Skipped);
}

void MNG_ADS::update() {
    if (fail_next_frame_) {
        fail_next_frame_ = false;
        // No overlay was opened for a failed request, so this skips finish().
        ADS_HANDLE(VideoOutcome::Failed);
    }
    if (!playing_) return;
    // Unscaled time keeps the clip running while the game's time scale is zero.
    played_sec_ += engine::eng().unscaled_delta_time();
    services::service_screens().update_video_overlay(played_sec_ / kClipSec);
    if (played_sec_ >= kClipSec) finish(VideoOutcome::Finished);
}

void MNG_ADS::finish(VideoOutcome outcome) {
    // Cleared before the outcome is handled, so a reward handler that asks for another video is
    // not turned away as already playing.
    playing_ = false;
    services::service_screens().close_video_overlay();
    ADS_HANDLE(outcome);
}

void MNG_ADS::ADS_HANDLE(VideoOutcome result) {
    LAST_OUTCOME = result == VideoOutcome::Finished  ? "finished"
                   : result == VideoOutcome::Skipped ? "skipped"
                                                     : "failed";
    if (result != VideoOutcome::Finished) return;
    services::grant_video_reward(
        REWARD_STATE);  // "REWARD_RELIC": the relic shop's video draw; others nothing
}

}  // namespace rimguard
