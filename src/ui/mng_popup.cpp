// MNG_POPUP: showing and hiding the battle's popups, the equip-slot click, the round banner and
// the three notices.
// - No popup here changes the time scale; where the game pauses around a popup, the caller does.
// - The notices coordinate through the visibility of their three nodes alone: a notice routine
//   tests them once per frame (also while the game is paused) and shows itself once none is shown,
//   so at most one is visible and waiting routines go in the order they were started (the engine
//   resumes routines in start order). The shown notice waits in game time, so a pause holds it,
//   except while the side menu is open: there it counts real time, since it stands in the menu's
//   header in place of the page title.
#include "ui/mng_popup.h"

#include <optional>
#include <string>

#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "services/mng_sound.h"
#include "ui/mng_menu.h"
#include "ui/notice_texts.h"
#include "ui/popup_views.h"

namespace rimguard {

using engine::Label;
using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Sprite;

namespace {

// Whether the round with this index is a blitz, by the round tables.
bool blitz_round(int32_t round) {
    const MNG_ROUND* r = MNG_ROUND::H();
    return r && round >= 0 && round < round_count && r->ROUND[round]._BLITZ;
}

void set_shown(const Ref<Node>& n, bool on) {
    if (Node* node = n.get()) node->set_active(on);
}

bool is_shown(const Ref<Node>& n) {
    const Node* node = n.get();
    return node && node->active_self();
}

void set_label(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) l->text = text;
}

// The slot index of an equip-slot button "2_SELL_0" .. "2_SELL_9"; -1 for any other name.
int slot_of_name(const std::string& name) {
    constexpr std::string_view head = "2_SELL_";
    if (name.size() != head.size() + 1 || name.compare(0, head.size(), head) != 0) return -1;
    const char digit = name.back();
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

struct NoticeNodes {
    Ref<Node> tower, gold, mission;
    bool any_shown() const { return is_shown(tower) || is_shown(gold) || is_shown(mission); }
};

// Writes a notice's texts; an empty picture leaves the picture as it is.
void write_notice(Node& notice, const NoticeTexts& texts) {
    NoticeView* view = notice.get<NoticeView>();
    if (!view) return;
    if (!texts.picture.empty())
        if (Sprite* picture = view->picture.get()) picture->sprite_name = texts.picture;
    set_label(view->title, texts.title);
    set_label(view->text, texts.text);
}

// One notice: wait until no notice is shown, write the texts (an unknown tag keeps the old ones),
// show it for `seconds` of game time, hide it.
Routine show_notice(NoticeNodes notices, Ref<Node> popup, std::optional<NoticeTexts> texts, double seconds) {
    while (notices.any_shown()) co_await engine::next_frame();
    Node* node = popup.get();
    if (!node) co_return;
    if (texts) write_notice(*node, *texts);
    node->set_active(true);
    // Its time is game time, so a pause holds it; while the side menu is open it runs in real
    // time instead, so that a notice never stands in the menu's header until the menu closes.
    for (double left = seconds; left > 1e-6;) {
        co_await engine::next_frame();
        const MNG_MENU* menu = MNG_MENU::H();
        left -= menu && menu->is_open() ? engine::eng().unscaled_delta_time() : engine::eng().delta_time();
    }
    if (Node* still = popup.get()) still->set_active(false);
}

}  // namespace

// [SECTION] plain popups

void MNG_POPUP::CLOSE_POPUP(Node& _popup) {
    set_shown(POPUP_SELECT_BACK, false);
    _popup.set_active(false);
}

void MNG_POPUP::OPEN_POPUP_EQUIP(Node& _sell) {
    const Sprite* sprite = _sell.get<Sprite>();
    if (!sprite) return;
    if (sprite->sprite_name == "SELL_LOCK") {
        MNG_OBJECT* o = MNG_OBJECT::H();
        if (o)
            if (Label* price = o->LABEL_EQUIP_PRICE.get()) price->text = grouped(o->_PRICE_EQUIP);
        if (Node* popup = POPUP_EQUIP.get()) {
            if (Node* warning = popup->find("6_WARNING")) warning->set_active(false);
            popup->set_active(true);
        }
    } else if (sprite->sprite_name == "SELL_EQUIP") {
        const int slot = slot_of_name(_sell.name());
        if (slot >= 0)
            if (MNG_MENU* menu = MNG_MENU::H()) menu->STATE_EQUIP = slot;
        Node* tower = _sell.find("3_SPRITE");
        if (tower && tower->active_self()) {
            if (const Sprite* picture = tower->get<Sprite>()) TOWER_INFO(picture->sprite_name);
            OPEN_POPUP_CHANGE();
        } else {
            OPEN_POPUP_SELECT();
        }
    }
    // Any other sprite name: not a slot button's state; nothing.
}

void MNG_POPUP::OPEN_POPUP_SELECT() {
    set_shown(POPUP_SELECT, true);
    set_shown(POPUP_SELECT_BACK, true);
}

void MNG_POPUP::OPEN_POPUP_CHANGE() {
    set_shown(POPUP_CHANGE, true);
}

void MNG_POPUP::OPEN_POPUP_TOWER(const std::string& _tower) {
    TOWER_INFO(_tower);
    set_shown(POPUP_TOWER, true);
}

void MNG_POPUP::OPEN_POPUP_PAUSE() {
    set_shown(POPUP_PAUSE, true);
}

void MNG_POPUP::OPEN_POPUP_TUTORIAL() {
    set_shown(POPUP_TUTORIAL, true);
}

bool MNG_POPUP::IS_POPUP_SELECT() const {
    return is_shown(POPUP_SELECT);
}

bool MNG_POPUP::IS_POPUP_TOWER() const {
    return is_shown(POPUP_TOWER);
}

// [SECTION] the round banner

void MNG_POPUP::OPEN_POPUP_ROUND() {
    Node* banner = POPUP_ROUND.get();
    if (!banner) return;
    banner->set_active(true);
    if (MNG_OBJECT* o = MNG_OBJECT::H())
        if (RoundBannerView* view = view_of<RoundBannerView>(POPUP_ROUND)) {
            set_label(view->round, trf("{round} 라운드", {{"round", o->_ROUND + 1}}));
            if (Node* blitz = view->blitz.get()) blitz->set_active(blitz_round(o->_ROUND));
        }
    start_routine(CLOSE_POPUP_ROUND());
}

void MNG_POPUP::OPEN_POPUP_BLITZ() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    RoundBannerView* view = view_of<RoundBannerView>(POPUP_ROUND);
    if (!o || !view) return;
    POPUP_ROUND->set_active(true);
    set_label(view->round, trf("{round} 라운드", {{"round", o->_ROUND + 1}}));
    if (Node* blitz = view->blitz.get()) blitz->set_active(true);
    play_effect("BLITZ");
}

Routine MNG_POPUP::CLOSE_POPUP_ROUND() {
    co_await engine::wait(1.0);
    set_shown(POPUP_ROUND, false);
}

// [SECTION] notices

Routine MNG_POPUP::OPEN_POPUP_NOTICE_TOWER(std::string _rate, int _random) {
    return show_notice({POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD, POPUP_NOTICE_MISSION}, POPUP_NOTICE_TOWER,
                       tower_notice_texts(_rate, _random), LOG::NOTICE_TOWER_DESTROY);
}

Routine MNG_POPUP::OPEN_POPUP_NOTICE_GOLD(std::string _level) {
    return show_notice({POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD, POPUP_NOTICE_MISSION}, POPUP_NOTICE_GOLD,
                       gold_notice_texts(_level), LOG::NOTICE_GOLD_DESTROY);
}

Routine MNG_POPUP::OPEN_POPUP_NOTICE_MISSION(std::string _mission) {
    return show_notice({POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD, POPUP_NOTICE_MISSION}, POPUP_NOTICE_MISSION,
                       mission_notice_texts(_mission), LOG::NOTICE_MISSION_DESTROY);
}

// [SECTION] refusals and draws

void MNG_POPUP::REFUSE(const NoticeTexts& _why) {
    show_brief(refusal_, POPUP_NOTICE_GOLD, _why, kRefusalSec);
}

void MNG_POPUP::NOTICE_DRAW(const NoticeTexts& _tower) {
    show_brief(draw_, POPUP_NOTICE_TOWER, _tower, kDrawSec);
}

void MNG_POPUP::show_brief(Brief& brief, const Ref<Node>& notice, const NoticeTexts& texts, double seconds) {
    brief.texts = texts;
    brief.left = seconds;
    if (brief.live) {
        // On show already: the new texts take the old ones' place.
        if (Node* shown = notice.get(); shown && shown->active_self()) write_notice(*shown, brief.texts);
        return;
    }
    brief.live = true;
    start_routine(run_brief(brief, notice));
}

Routine MNG_POPUP::run_brief(Brief& brief, Ref<Node> notice) {
    const NoticeNodes notices{POPUP_NOTICE_TOWER, POPUP_NOTICE_GOLD, POPUP_NOTICE_MISSION};
    while (notices.any_shown()) co_await engine::next_frame();
    if (Node* node = notice.get()) {
        write_notice(*node, brief.texts);
        node->set_active(true);
    }
    // Game time, or real time while the side menu is open, as the other notices count.
    while (brief.left > 1e-6) {
        co_await engine::next_frame();
        const MNG_MENU* menu = MNG_MENU::H();
        brief.left -=
            menu && menu->is_open() ? engine::eng().unscaled_delta_time() : engine::eng().delta_time();
    }
    set_shown(notice, false);
    brief.live = false;
}

}  // namespace rimguard
