// MNG_ADS: the rewarded video. ADS_OPEN asks the local video stand-in (readiness from the
// settings key "video") to play the "rewardedVideo" placement: a full-screen overlay with a short
// animated clip of our own, a progress bar and a close button that skips. The outcome (finished,
// skipped, failed) comes back to ADS_HANDLE on the main loop; only a finished "REWARD_RELIC"
// video grants the free relic draw.
#pragma once

#include <functional>
#include <string>

#include "core/singleton.h"
#include "services/rewarded_video.h"

namespace rimguard {

using services::VideoOutcome;

class MNG_ADS : public SingleTon<MNG_ADS> {
  public:
    static constexpr float kClipSec = 15.0f;

    // The reward tag of the last video requested; never cleared.
    std::string REWARD_STATE;
    // The last outcome reported: "finished", "skipped", "failed", or empty before any.
    std::string LAST_OUTCOME;

    void ADS_OPEN(const std::string& _type);
    void ADS_HANDLE(VideoOutcome result);

    // The stand-in service: whether the placement can be shown now.
    bool is_ready(const std::string& placement) const;
    // Seconds of the clip played so far, while the overlay is open (else negative).
    float playing_sec() const { return playing_ ? played_sec_ : -1.0f; }
    // The overlay's close button: skips the rest.
    void CLOSE_VIDEO();

    void update() override;

  private:
    void finish(VideoOutcome outcome);

    bool playing_ = false;
    bool fail_next_frame_ = false;
    float played_sec_ = 0;
};

}  // namespace rimguard
