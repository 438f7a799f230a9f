// The result popup "POPUP_RESULT" of the battle scene and its record badge "POPUP_MAX": a
// full-screen panel whose named parts start hidden and are shown one by one by the result
// sequence (MNG_GAME::INIT_RESULT): the round reached, the ten slots, level and experience, the
// damage on the puppet, tickets, diamonds, the doubling badge and the home button "BUTTON_HOME".
// - The result writes through the popup's ResultPopupView, filled in here; the rows' backings
//   are each row node's own sprite so that they draw under the row's parts.
// - The battle scene gets its level manager MNG_EXP here when it has none: the result reads the
//   player's level from it and pays the experience through it.
#include <string>

#include "battle/mng_game.h"
#include "core/battle_report.h"
#include "core/battle_tally.h"
#include "core/mng_exp.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/palette.h"
#include "scenes/popup_report.h"
#include "scenes/ui_build.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr Color kExpBlue = rgb(0x58B4FF);

Node& scene_top(Node& n) {
    Node* top = &n;
    while (top->parent()) top = top->parent();
    return *top;
}

// A row with its backing as the node's own sprite, hidden until the result shows it.
Node* row(Node& popup, const char* name, Vec2 pos, Vec2 size) {
    Sprite* back = make_sprite(popup, name, "RESULT_ROW", pos, size);
    back->node().set_active(false);
    return &back->node();
}

Label* text(Node& parent, const std::string& name, const std::string& s, Vec2 pos, Vec2 box, int size,
            Color color, Align align = Align::Center) {
    Label* l = make_label(parent, name, s, pos, box, size, color, Font::NanumSquareBold);
    l->align = align;
    return l;
}

// "2_ROUND": the round reached.
void round_row(Node& popup, ResultPopupView& view) {
    Node* r = row(popup, "2_ROUND", {0, 400}, {600, 84});
    view.round = r;
    view.round_reached = text(*r, "LABEL_ROUND", "0", {150, 0}, {140, 64}, 54, kGold, Align::Right);
    text(*r, "CAPTION", tr("도달 라운드"), {-140, 0}, {260, 50}, 34, kCream, Align::Left);
    text(*r, "LABEL_OF", "/ 50", {255, -4}, {80, 40}, 30, kCaption, Align::Left);
}

// "3_LABEL_EQUIP": the ten slot pictures "2_SELL_0".."2_SELL_9", each with its tower picture.
void equip_row(Node& popup, ResultPopupView& view) {
    Node* r = row(popup, "3_LABEL_EQUIP", {0, 205}, {600, 290});
    view.equip = r;
    Node* slots = make_node(*r, "SLOTS", {0, 0});
    for (int i = 0; i < LENGTH::QUANTITY_EQUIP; ++i) {
        const Vec2 pos{-220.0f + 110.0f * static_cast<float>(i % 5), i < 5 ? 40.0f : -70.0f};
        Sprite* slot = make_sprite(*slots, "2_SELL_" + std::to_string(i), "SELL_LOCK", pos, {96, 96});
        Sprite* tower = make_sprite(slot->node(), "3_SPRITE", "NULL", {0, 0}, {74, 74});
        tower->node().set_active(false);
        view.slots[i] = slot;
        view.towers[i] = tower;
    }
    text(*r, "CAPTION", tr("장착 타워"), {0, 118}, {300, 40}, 30, kCaption);
}

// "4_LEVEL": the level label (on its badge) and the experience bar: its fill, "current / maximum"
// and the gain.
void level_row(Node& popup, ResultPopupView& view) {
    Node* r = row(popup, "4_LEVEL", {0, -20}, {600, 140});
    view.level = r;
    Sprite* badge = make_sprite(*r, "LABEL_LEVEL", "LEVEL_BADGE", {-236, 4}, {96, 96});
    auto* level = badge->node().add<Label>();
    level->text = "1";
    level->size = {70, 46};
    level->font_size = 40;
    level->font = Font::NanumSquareBold;
    level->color = kCream;
    view.level_number = level;
    Sprite* bar = make_sprite(*r, "EXP_BAR", "UI_GAUGE_BACK", {62, 24}, {420, 40});
    Sprite* fill = make_sprite(bar->node(), "EXP_FILL", "UI_GAUGE_FILL", {0, 0}, {406, 28}, kExpBlue);
    fill->fill = FillKind::Horizontal;
    fill->fill_amount = 0;
    view.exp_fill = fill;
    view.exp_text = text(bar->node(), "LABEL_EXP", "", {0, 0}, {380, 32}, 26, kCream);
    view.exp_gain = text(bar->node(), "LABEL_GAIN", "+0", {100, -50}, {240, 46}, 36, kGreen, Align::Left);
    text(bar->node(), "CAPTION", tr("획득 경험치"), {-122, -50}, {180, 40}, 28, kCaption, Align::Right);
    text(*r, "CAPTION", tr("레벨"), {-236, -52}, {96, 30}, 24, kCaption);
}

// "4_DAMAGE": the damage on the puppet, or "-".
void damage_row(Node& popup, ResultPopupView& view) {
    Node* r = row(popup, "4_DAMAGE", {0, -150}, {600, 90});
    view.damage = r;
    view.damage_dealt = text(*r, "LABEL_DAMAGE", "-", {130, 0}, {290, 56}, 40, kGold, Align::Right);
    make_sprite(*r, "ICON", "ICON_SWORD", {-255, 0}, {50, 50});
    text(*r, "CAPTION", tr("데미지"), {-140, 0}, {160, 44}, 32, kCream, Align::Left);
}

// "4_TICKET" and "4_DIAMOND": the profile's total and the gain.
ResultPopupView::Goods goods_row(Node& popup, const char* name, const char* icon, const std::string& caption,
                                 float y) {
    Node* r = row(popup, name, {0, y}, {600, 90});
    make_sprite(*r, "ICON", icon, {-255, 0}, {54, 54});
    text(*r, "CAPTION", caption, {-150, 0}, {130, 44}, 32, kCream, Align::Left);
    Label* total = text(*r, "LABEL_TOTAL", "0", {40, 0}, {100, 50}, 36, kCream, Align::Right);
    Label* gain = text(*r, "LABEL_GAIN", "+0", {185, 0}, {130, 50}, 36, kGreen, Align::Left);
    text(*r, "CAPTION_TOTAL", tr("보유"), {-40, 0}, {60, 34}, 24, kCaption);
    return {r, total, gain};
}

}  // namespace

void build_result_popup(Node& popups) {
    Node& top = scene_top(popups);
    if (!top.get_in_children<MNG_EXP>(true)) popups.create_child("MNG_EXP")->add<MNG_EXP>();

    Node* popup = make_node(popups, "POPUP_RESULT");
    auto* view = popup->add<ResultPopupView>();
    make_blocker(*popup, "DIM", kDimBattleEnd);
    make_sprite(*popup, "PANEL", "UI_PANEL", {0, 0}, {660, 1140});
    // The heading: won or lost, and under it the round the battle ended in.
    Label* title = text(*popup, "2_TITLE", tr("전투 결과"), {0, 500}, {500, 56}, 46, kGold);
    title->node().set_active(false);
    view->title = &title->node();
    view->outcome = title;
    view->outcome_detail = text(title->node(), "LABEL_OUTCOME", "", {0, -42}, {560, 30}, 26, kCream);
    round_row(*popup, *view);
    equip_row(*popup, *view);
    level_row(*popup, *view);
    damage_row(*popup, *view);
    view->tickets = goods_row(*popup, "4_TICKET", "ICON_TICKET", tr("티켓"), -250);
    view->diamonds = goods_row(*popup, "4_DIAMOND", "ICON_DIAMOND", tr("다이아"), -350);

    // The doubling of the gains: a sticker over the right end of the ticket and diamond rows, and
    // under the diamond row what doubled them.
    Node* doubled = make_node(*popup, "3_DOUBLE", {292, -300});
    Sprite* sticker = make_sprite(*doubled, "STICKER", "UI_CIRCLE", {0, 0}, {86, 86}, rgb(0xE8283C));
    sticker->node().local_rotation.z = -12;
    text(sticker->node(), "LABEL", "x2", {0, 2}, {68, 46}, 36, rgb(0xFFFFFF));
    text(*doubled, "LABEL_WHY", platform::tr("결과 보상 2배"), {-112, -114}, {200, 32}, 26, kGold,
         Align::Right);
    doubled->set_active(false);
    view->doubled = doubled;

    Node* home = make_node(*popup, "3_HOME", {0, -480});
    make_button(*home, "BUTTON_HOME", "UI_BUTTON", {0, 0}, {300, 92}, tr("홈으로"), 38, [](Node&) {
        if (MNG_GAME* game = MNG_GAME::H()) game->GET_REWARD();
    });
    make_sprite(*home->find("BUTTON_HOME"), "ICON", "ICON_HOME", {-96, 2}, {46, 46});
    // The battle report, beside the home button: this battle's first, the kept ones behind it.
    make_button(*home, "BUTTON_REPORT", "UI_BUTTON", {-224, 0}, {120, 80}, tr("기록"), 30, [](Node& pressed) {
        Node* popups =
            pressed.parent() && pressed.parent()->parent() ? pressed.parent()->parent()->parent() : nullptr;
        Node* panel = popups ? popups->find("POPUP_REPORT") : nullptr;
        auto* view = panel ? panel->get<BattleReportView>() : nullptr;
        const BattleTally* tally = BattleTally::current();
        if (!view || !tally) return;
        const BattleReport now = report_of(*tally);
        view->open_kept(0, &now);
    });
    home->set_active(false);
    view->home = home;

    // The new-record badge, over the damage row.
    Sprite* badge = make_sprite(*popup, "POPUP_MAX", "RECORD_BADGE", {200, -102}, {190, 66});
    badge->node().local_rotation.z = 6;
    text(badge->node(), "LABEL", tr("신기록!"), {0, 2}, {150, 44}, 32, rgb(0xFFFFFF));
    badge->node().set_active(false);

    popup->set_active(false);
    build_report_popup(popups);  // above the result
    if (MNG_POPUP* manager = top.get_in_children<MNG_POPUP>(true)) {
        manager->POPUP_RESULT = popup;
        manager->POPUP_MAX = &badge->node();
    }
}

}  // namespace rimguard::scenes
