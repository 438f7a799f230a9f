// MNG_POPUP: the battle's popups (round banner, equip-slot, tower, select, change, pause, result,
// tutorial and bonus popups) and the three notices that announce level bonuses and missions,
// one at a time. It only shows and hides nodes and writes texts; the rules live with their callers.
// Members live in mng_popup.cpp (popups, banner, notices), tower_sheet.cpp (TOWER_INFO), and
// the result and bonus popups' own files (OPEN_POPUP_RESULT, OPEN_POPUP_REWARD).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/battle_events.h"
#include "core/singleton.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "ui/notice_texts.h"

namespace rimguard {

// The range the tower sheet shows for tower `id`, in world units (the range its shots search
// within, from the base); none for an unknown id or without the battle's MNG_TOWER.
std::optional<float> tower_range(std::string_view id);

class MNG_POPUP : public SingleTon<MNG_POPUP, MissionNotice> {
  public:
    engine::Ref<engine::Node> POPUP_ROUND, POPUP_EQUIP, POPUP_TOWER, POPUP_SELECT, POPUP_SELECT_BACK,
        POPUP_CHANGE, POPUP_PAUSE, POPUP_RESULT, POPUP_TUTORIAL, POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD,
        POPUP_NOTICE_MISSION, POPUP_REWARD, POPUP_MAX;

    // The two tower sheets: one in POPUP_TOWER, one in POPUP_CHANGE (TOWER_INFO fills both).
    engine::Ref<engine::Sprite> POPUP_TOWER_SPRITE, POPUP_CHANGE_TOWER_SPRITE;
    engine::Ref<engine::Label> POPUP_TOWER_NAME, POPUP_CHANGE_TOWER_NAME;
    engine::Ref<engine::Label> POPUP_TOWER_NOTICE, POPUP_CHANGE_TOWER_NOTICE;
    engine::Ref<engine::Label> POPUP_TOWER_DAMAGE, POPUP_CHANGE_TOWER_DAMAGE;
    engine::Ref<engine::Label> POPUP_TOWER_DISTANCE, POPUP_CHANGE_TOWER_DISTANCE;
    engine::Ref<engine::Label> POPUP_TOWER_COOLTIME, POPUP_CHANGE_TOWER_COOLTIME;

    void CLOSE_POPUP(engine::Node& _popup);
    void OPEN_POPUP_EQUIP(engine::Node& _sell);
    void OPEN_POPUP_SELECT();
    void OPEN_POPUP_CHANGE();
    void OPEN_POPUP_TOWER(const std::string& _tower);
    void OPEN_POPUP_PAUSE();
    void OPEN_POPUP_RESULT();
    void OPEN_POPUP_TUTORIAL();
    void OPEN_POPUP_REWARD(int _diamond);
    void OPEN_POPUP_ROUND();
    // The warning of a blitz round, a few seconds before it comes in: the round banner with its
    // blitz line and sound, left open for the round's own banner to close.
    void OPEN_POPUP_BLITZ();
    engine::Routine CLOSE_POPUP_ROUND();
    bool IS_POPUP_SELECT() const;
    bool IS_POPUP_TOWER() const;
    // The notices: each returns its routine; the caller starts it on its own component. The
    // routine holds references to the three notice nodes only, never to this manager.
    engine::Routine OPEN_POPUP_NOTICE_TOWER(std::string _rate, int _random);
    engine::Routine OPEN_POPUP_NOTICE_GOLD(std::string _level);
    engine::Routine OPEN_POPUP_NOTICE_MISSION(std::string _mission) override;

    // The tower sheets of the tower and change popups for a tower id.
    void TOWER_INFO(const std::string& _tower);

    // Why a tap could not act (a shortage of gold or tickets, a merge without three copies), in
    // the gold notice for kRefusalSec: at once when no notice is up, else right after it. A newer
    // reason replaces one still waiting or on show and starts its time again, so taps in a row
    // never queue up notices.
    void REFUSE(const NoticeTexts& _why);
    static constexpr double kRefusalSec = 1.5;
    // Which tower a draw gave, in the tower notice for kDrawSec, the same way.
    void NOTICE_DRAW(const NoticeTexts& _tower);
    static constexpr double kDrawSec = 1.2;

  private:
    // A notice that a newer one of its kind replaces instead of queueing behind it.
    struct Brief {
        NoticeTexts texts;
        double left = 0;    // seconds it has left on show
        bool live = false;  // its routine waits or shows
    };
    void show_brief(Brief& brief, const engine::Ref<engine::Node>& notice, const NoticeTexts& texts,
                    double seconds);
    engine::Routine run_brief(Brief& brief, engine::Ref<engine::Node> notice);
    Brief refusal_, draw_;
};

}  // namespace rimguard
