// The gift box's bonus popup "POPUP_REWARD" of the battle scene, the gift box template, and the
// gift box's manager MNG_BONUS (a node next to the popup, in the popup layer).
// - POPUP_REWARD's RewardPopupView names its amount label ("x 21"); its close button is "3_CLOSE"
//   (MNG_GAME::GET_VIDEO_REWARD). A full-screen blocker keeps the box and the HUD from taps
//   while it is open.
// - The gift box is laid out in logical pixels: PARENT_BONUS lives under UI_ROOT.
#include <memory>

#include "battle/mng_bonus.h"
#include "battle/mng_game.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/palette.h"
#include "scenes/reward_templates.h"
#include "scenes/ui_build.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr Color kDiamond = rgb(0x5ED0FF);

std::unique_ptr<Node> gift_box() {
    auto box = std::make_unique<Node>("GIFTBOX");
    auto* sprite = box->add<Sprite>();
    sprite->sprite_name = "GIFTBOX";
    sprite->size = {124, 124};
    auto* button = box->add<Button>();
    button->set_normal_sprite("GIFTBOX");
    button->on_click = [](Node&) {
        if (MNG_BONUS* bonus = MNG_BONUS::H()) bonus->OPEN_REWARD_POPUP();
    };
    make_label(*box, "LABEL", tr("터치!"), {0, -74}, {120, 34}, 28, kGold, Font::NanumSquareBold);
    return box;
}

}  // namespace

void register_reward_templates(Engine& e) {
    e.register_template("Prefab/Bonus/GIFTBOX", gift_box);
}

void build_reward_popup(Node& popups) {
    popups.create_child("MNG_BONUS")->add<MNG_BONUS>();

    Node* popup = make_node(popups, "POPUP_REWARD");
    make_blocker(*popup, "DIM", kDim);
    // The panel (y -330 .. 190) leaves the notices' strip above it free.
    make_sprite(*popup, "PANEL", "UI_PANEL", {0, -70}, {540, 520});
    make_label(*popup, "LABEL_TITLE", tr("선물 상자"), {0, 130}, {440, 62}, 46, kGold, Font::NanumSquareBold);
    popup->add<RewardPopupView>()->amount =
        make_label(*popup, "LABEL_AMOUNT", "x 0", {0, -104}, {360, 76}, 62, kDiamond, Font::NanumSquareBold);
    make_sprite(*popup, "GIFT", "GIFTBOX", {-86, 22}, {130, 130});
    make_sprite(*popup, "ICON", "ICON_DIAMOND", {86, 22}, {104, 104});
    make_label(*popup, "LABEL_TEXT", tr("다이아몬드를 받았습니다!"), {0, -178}, {460, 42}, 30, kCream);
    make_button(*popup, "3_CLOSE", "UI_BUTTON", {0, -258}, {280, 84}, tr("받기"), 36, [](Node& pressed) {
        if (MNG_GAME* game = MNG_GAME::H()) game->GET_VIDEO_REWARD(pressed);
    });
    popup->set_active(false);

    Node* top = &popups;
    while (top->parent()) top = top->parent();
    if (MNG_POPUP* manager = top->get_in_children<MNG_POPUP>(true)) manager->POPUP_REWARD = popup;
}

}  // namespace rimguard::scenes
