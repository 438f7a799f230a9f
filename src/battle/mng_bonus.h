// MNG_BONUS: the gift box's manager. Tapping the box pauses the game, draws the bonus and opens
// the bonus popup, which triples it; the popup's close button (MNG_GAME::GET_VIDEO_REWARD) pays it
// into the battle's diamonds. Also the rewards' named fields for the headless runner.
#pragma once

#include <cstdint>

#include "core/battle_events.h"
#include "core/singleton.h"
#include "engine/reflect.h"

namespace rimguard {

class MNG_BONUS : public SingleTon<MNG_BONUS, GiftBonus> {
  public:
    // Diamonds offered by the open gift box: the draw (5..12), tripled by the bonus popup; 0 once
    // it has been paid.
    int32_t _BONUS_DIAMOND = 0;

    // Bound to tapping the gift box.
    void OPEN_REWARD_POPUP();
    // _BONUS_DIAMOND tripled (the bonus popup as it opens); returns the new amount.
    int triple_bonus() override;
};

// "MNG_BONUS._BONUS_DIAMOND".
void register_rewards_state(engine::StateRegistry& r);

}  // namespace rimguard
