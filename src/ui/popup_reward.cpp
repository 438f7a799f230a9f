// MNG_POPUP::OPEN_POPUP_REWARD: the gift box's bonus popup. It triples the drawn bonus at once and
// shows "x " and the tripled amount in its view's amount label; its close button "3_CLOSE" pays it
// (MNG_GAME::GET_VIDEO_REWARD). When the scene did not hand the popup to the manager, it is found
// by name once.
#include <string>

#include "core/battle_events.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"

namespace rimguard {

void MNG_POPUP::OPEN_POPUP_REWARD(int _diamond) {
    if (!POPUP_REWARD) POPUP_REWARD = engine::find_path(engine::eng().scene_root(), "POPUP_REWARD", false);
    engine::Node* popup = POPUP_REWARD.get();
    if (!popup) return;
    popup->set_active(true);
    int tripled = 3 * _diamond;
    if (GiftBonus* bonus = GiftBonus::H()) tripled = bonus->triple_bonus();
    if (RewardPopupView* view = view_of<RewardPopupView>(POPUP_REWARD))
        if (engine::Label* amount = view->amount.get()) amount->text = "x " + grouped(tripled);
}

}  // namespace rimguard
