// Typed views of the result popup "POPUP_RESULT", the gift box's bonus popup "POPUP_REWARD", the
// three notices and the round banner: the scene that builds a popup attaches its view to the
// popup's node and fills in the parts, so the code that writes into the popup names what it
// writes (`view.tickets.gain`) instead of counting children. Any part may be missing; writers
// skip what is not there.
// - wait_while_open: the result sequence's step, "wait in game time, then go on only while this
//   popup is open".
#pragma once

#include <array>

#include "core/mng_enum.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace rimguard {

class ResultPopupView : public engine::Component {
  public:
    // A goods row ("4_TICKET", "4_DIAMOND"): the profile's total and this battle's gain.
    struct Goods {
        engine::Ref<engine::Node> row;
        engine::Ref<engine::Label> total, gain;
    };

    engine::Ref<engine::Node> title;  // "2_TITLE": the heading
    // In the heading: "승리!" or "패배", and the round the battle ended in
    engine::Ref<engine::Label> outcome, outcome_detail;
    engine::Ref<engine::Node> round;  // "2_ROUND"
    engine::Ref<engine::Label> round_reached;
    engine::Ref<engine::Node> equip;  // "3_LABEL_EQUIP": the slot backings and the tower in each
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_EQUIP> slots, towers;
    // "4_LEVEL": the level, the experience bar's fill, its "current / maximum" text and the gain
    engine::Ref<engine::Node> level;
    engine::Ref<engine::Label> level_number, exp_text, exp_gain;
    engine::Ref<engine::Sprite> exp_fill;
    engine::Ref<engine::Node> damage;  // "4_DAMAGE": the damage on the puppet, or "-"
    engine::Ref<engine::Label> damage_dealt;
    Goods tickets, diamonds;
    engine::Ref<engine::Node> doubled;  // "3_DOUBLE": the sticker of the doubled gains, and why
    engine::Ref<engine::Node> home;     // "3_HOME": the home button's row
};

class RewardPopupView : public engine::Component {
  public:
    engine::Ref<engine::Label> amount;  // "x 21"
};

// A notice ("POPUP_NOTICE_TOWER", "POPUP_NOTICE_GOLD", "POPUP_NOTICE_MISSION"; the snapshot's
// notices use the mission notice's panel).
class NoticeView : public engine::Component {
  public:
    engine::Ref<engine::Sprite> picture;     // the tower, the gold or the mission icon
    engine::Ref<engine::Label> title, text;  // "60 레벨 특성 보상", "[D527B7]물총 타워[-] 획득!"
};

// The round banner "POPUP_ROUND".
class RoundBannerView : public engine::Component {
  public:
    engine::Ref<engine::Label> round;  // "3 라운드"
    engine::Ref<engine::Node> blitz;   // the blitz line "BLITZ", shown for a blitz round only
};

// The view on a popup node; null when there is no popup or it carries no view.
template <class View>
View* view_of(const engine::Ref<engine::Node>& popup) {
    engine::Node* n = popup.get();
    return n ? n->get<View>() : nullptr;
}

// Waits `seconds` of game time; the co_await answers whether the popup is still there and open.
inline engine::CheckedWaitAwaiter wait_while_open(double seconds, engine::Ref<engine::Node> popup) {
    return engine::wait_then(seconds, [popup] { return popup && popup->active_self(); });
}

}  // namespace rimguard
