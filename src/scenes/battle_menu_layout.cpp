// The side menu, the popups and the notices of the battle scene (portrait, 720 x 1280 logical
// pixels, origin at the centre, y up).
// - Side menu: BACKGROUND swallows every tap below it and carries the header strip (y 550 ..
//   640: page title) with the page buttons right under it (y 450 .. 550, the menu's top row as
//   the tutorial calls it); the pages lie below them, moved down by kPageDrop, and BUTTON_BACK
//   sits in the header's right corner. A small view tints the button of the page on show and
//   writes the page's title.
// - The select popup leaves the tower page's inventory rows (y -392 .. 152) open to taps: its
//   backdrop covers only the strips above and below them (lightly over the equip slots, with a lit
//   frame on the slot being filled), and its hint with the cancel button sits in the lower strip.
// - Popups dim the screen with a blocker of their own; notices take no taps and move up into the
//   menu's header strip while the menu is open.
#include "scenes/battle_menu_layout.h"

#include <array>
#include <optional>
#include <string>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "combat/mng_monster.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/palette.h"
#include "scenes/refusal.h"
#include "scenes/ui_build.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"
#include "ui/popup_views.h"

using namespace engine;
using platform::tr;
using platform::trf;

namespace rimguard::scenes {

namespace {

constexpr Color kWarning = rgb(0xFF5A4A);
constexpr Color kKind = rgb(0x7FD8FF);
constexpr Color kTabIdle = rgb(0x3A2F47);
constexpr Color kTabOn = rgb(0xA8781E);
// The pages are laid out for y -520 .. 550; they stand this much lower, under the page buttons.
constexpr float kPageDrop = 100;
constexpr float kTabRowY = 500, kTabRowH = 100;

struct PageInfo {
    const char* node;    // the page node
    const char* button;  // its page button (the names the menu's handler knows)
    const char* icon;
    const char* caption;  // under the button
    const char* title;    // in the header while the page is shown
};

constexpr std::array<PageInfo, 5> pages = {{
    {"MENU_TOWER", "2_ICON_TOWER", "2_ICON_TOWER", tr_mark("타워"), tr_mark("타워 관리")},
    {"MENU_UPGRADE", "2_ICON_UPGADE", "2_ICON_UPGADE", tr_mark("강화"), tr_mark("타워 강화")},
    {"MENU_SHOP", "2_ICON_SHOP", "2_ICON_SHOP", tr_mark("상점"), tr_mark("영구 강화 상점")},
    {"MENU_MISSION", "2_ICON_ACHIEVEMENT", "2_ICON_ACHIEVEMENT", tr_mark("미션"), tr_mark("미션")},
    {"MENU_SETTING", "2_ICON_SETTING", "2_ICON_SETTING", tr_mark("설정"), tr_mark("설정")},
}};

bool any_notice_shown();

// The page buttons' tint and the header's title follow the page on show.
class MenuFrameView : public Component {
  public:
    std::array<Ref<Sprite>, 5> tabs;
    Ref<Label> title;

    void update() override {
        MNG_MENU* menu = MNG_MENU::H();
        if (!menu) return;
        for (size_t i = 0; i < tabs.size(); ++i) {
            const Node* page = menu->MENU[i].get();
            const bool on = page && page->active_self();
            if (Sprite* tab = tabs[i].get()) tab->color = on ? kTabOn : kTabIdle;
            if (on)
                if (Label* l = title.get()) l->text = tr(pages[i].title);
        }
        // A notice takes the title's place in the header while it is shown.
        if (Label* l = title.get()) l->node().set_active(!any_notice_shown());
    }
};

void with_game(void (MNG_GAME::*action)()) {
    if (MNG_GAME* g = MNG_GAME::H()) (g->*action)();
}

// The popup's close button: MNG_POPUP.CLOSE_POPUP on the popup that holds it.
Button::Handler close_handler(Ref<Node> MNG_POPUP::*which) {
    return [which](Node&) {
        MNG_POPUP* p = MNG_POPUP::H();
        if (Node* n = p ? (p->*which).get() : nullptr) p->CLOSE_POPUP(*n);
    };
}

Button* popup_button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& caption,
                     Button::Handler on_click) {
    return make_button(parent, name, "UI_BUTTON", pos, size, caption, 34, std::move(on_click));
}

// A popup: a hidden node with a dimmer that swallows taps and a panel.
Node* make_popup(Node& layer, const std::string& name, Vec2 panel_size, Vec2 panel_pos = {0, 0}) {
    Node* popup = make_node(layer, name);
    make_blocker(*popup, "DIM", kDim);
    make_sprite(*popup, "PANEL", "UI_PANEL", panel_pos, panel_size);
    popup->set_active(false);
    return popup;
}

struct Sheet {
    Sprite* sprite;
    Label *name, *kind, *damage, *distance, *cooltime;
};

// The tower popups are cards of 700 x 420 (y -210 .. 210), low enough to dock under the arena
// while the arena shows the tower's range (range_view.cpp).
constexpr Vec2 kTowerCard{700, 420};
constexpr float kCardButtonY = -158, kCardButtonH = 80;

// One copy of the tower sheet: picture, name and kind in the top row, then three cells side by
// side, each a caption over its value.
Sheet build_sheet(Node& popup) {
    Node* sheet = make_node(popup, "SHEET");
    Sheet s{};
    make_sprite(*sheet, "FRAME", "SHEET_FRAME", {-255, 126}, {140, 140});
    s.sprite = make_sprite(*sheet, "SPRITE_TOWER", "NULL", {-255, 126}, {116, 116});
    s.name = make_label(*sheet, "LABEL_NAME", "", {75, 162}, {440, 52}, 38, kGold, Font::NanumSquareBold);
    s.kind = make_label(*sheet, "LABEL_KIND", "", {75, 112}, {440, 40}, 28, kKind);
    constexpr std::array<const char*, 3> captions = {tr_mark("공격력"), tr_mark("사거리"), tr_mark("쿨타임")};
    constexpr std::array<const char*, 3> names = {"LABEL_DAMAGE", "LABEL_DISTANCE", "LABEL_COOLTIME"};
    // Range in world units (the rim lies 3.4 from the centre), cool time in seconds.
    const std::array<std::string, 3> units = {"", "m", tr("초")};
    std::array<Label*, 3> values{};
    for (int i = 0; i < 3; ++i) {
        const float x = -225.0f + 225.0f * static_cast<float>(i);
        make_sprite(*sheet, std::string("ROW_") + names[i], "HUD_BOX", {x, 0}, {215, 84});
        make_label(*sheet, std::string("CAPTION_") + names[i], tr(captions[i]), {x, 20}, {195, 30}, 24,
                   kCaption);
        if (units[i].empty()) {
            values[i] =
                make_label(*sheet, names[i], "", {x, -17}, {195, 40}, 32, kCream, Font::NanumSquareBold);
            continue;
        }
        // The value ends where its unit begins.
        values[i] =
            make_label(*sheet, names[i], "", {x - 14, -17}, {150, 40}, 32, kCream, Font::NanumSquareBold);
        values[i]->align = Align::Right;
        make_label(*sheet, std::string("UNIT_") + (names[i] + 6), units[i], {x + 82, -19}, {36, 30}, 24,
                   kCaption)
            ->align = Align::Left;
    }
    s.damage = values[0];
    s.distance = values[1];
    s.cooltime = values[2];
    return s;
}

// A button of the card's bottom row.
Button* card_button(Node& card, const std::string& name, float x, float width, const std::string& caption,
                    Button::Handler on_click) {
    return make_button(card, name, "UI_BUTTON", {x, kCardButtonY}, {width, kCardButtonH}, caption, 30,
                       std::move(on_click));
}

// [SECTION] the popups

// The slot the select popup fills stands out: a lit frame over the equip slot that the player
// picked (MNG_MENU.STATE_EQUIP), above the backdrop's light dim of the slot rows.
// The popup's title names the slot by its number.
class SelectSlotView : public Component {
  public:
    Ref<Node> mark;
    Ref<Label> title;

    void update() override {
        MNG_MENU* menu = MNG_MENU::H();
        MNG_OBJECT* o = MNG_OBJECT::H();
        Node* m = mark.get();
        if (!m || !menu || !o || menu->STATE_EQUIP < 0 || menu->STATE_EQUIP >= LENGTH::QUANTITY_EQUIP) return;
        const Sprite* slot = o->SPRITE_EQUIP[menu->STATE_EQUIP].get();
        if (!slot) return;
        m->set_world_position(slot->node().world_position());
        if (Label* l = title.get())
            l->text = trf("{slot}번 슬롯에 장착할 타워를 고르세요", {{"slot", menu->STATE_EQUIP + 1}});
    }
};

void build_select_popup(Node& layer, MNG_POPUP& popup) {
    // The backdrop: dark over the header and the counters, light over the equip slot rows (which
    // stay in sight so the player sees the slot being filled, but take no taps), and dark below the
    // inventory rows, which alone stay open to taps.
    Node* back = make_node(layer, "POPUP_SELECT_BACK");
    constexpr float hole_top = 252 - kPageDrop, hole_bottom = -292 - kPageDrop, slots_top = 472 - kPageDrop;
    make_blocker(*back, "DIM_TOP", kDim, {720, 640 - slots_top})->node().local_position = {
        0, (640 + slots_top) / 2, 0};
    make_blocker(*back, "DIM_SLOTS", rgb(0x000000, 0.3f), {720, slots_top - hole_top})
        ->node()
        .local_position = {0, (slots_top + hole_top) / 2, 0};
    make_blocker(*back, "DIM_BOTTOM", kDim, {720, hole_bottom + 640})->node().local_position = {
        0, (hole_bottom - 640) / 2, 0};
    Sprite* mark = make_sprite(*back, "SLOT_MARK", "NEON", {0, 0}, {124, 124});
    auto* view = back->add<SelectSlotView>();
    view->mark = &mark->node();
    back->set_active(false);
    popup.POPUP_SELECT_BACK = back;

    // In the strip below the inventory rows, over the draw button and the offer boxes (which the
    // backdrop dims), so that the slots, the inventory and the header stay in sight.
    Node* select = make_node(layer, "POPUP_SELECT", {0, -404 - kPageDrop});
    make_sprite(*select, "PANEL", "UI_PANEL", {0, 0}, {620, 196});
    view->title = make_label(*select, "LABEL_TITLE", tr("장착할 타워를 고르세요"), {0, 50}, {580, 48}, 34,
                             kGold, Font::NanumSquareBold);
    make_label(*select, "LABEL_TEXT", tr("위의 보유 타워를 터치하세요"), {0, 8}, {560, 36}, 28, kCaption);
    popup_button(*select, "BUTTON_CLOSE", {0, -48}, {200, 60}, tr("취소"),
                 close_handler(&MNG_POPUP::POPUP_SELECT));
    select->set_active(false);
    popup.POPUP_SELECT = select;
}

void build_equip_popup(Node& layer, MNG_POPUP& popup, MNG_OBJECT& o) {
    Node* p = make_popup(layer, "POPUP_EQUIP", {560, 520});
    make_label(*p, "LABEL_TITLE", tr("장착 슬롯 구매"), {0, 190}, {480, 60}, 44, kGold,
               Font::NanumSquareBold);
    make_label(*p, "LABEL_TEXT", tr("장착 슬롯을 하나 더 엽니다"), {0, 112}, {480, 44}, 32, kCream);
    make_sprite(*p, "BOX_PRICE", "HUD_BOX", {0, 22}, {260, 80});
    make_sprite(*p, "ICON_GOLD", "ICON_GOLD", {-80, 22}, {48, 48});
    o.LABEL_EQUIP_PRICE =
        make_label(*p, "LABEL_EQUIP_PRICE", "10", {24, 22}, {150, 56}, 44, kGold, Font::NanumSquareBold);
    Label* warning = make_label(*p, "6_WARNING", tr("골드가 부족합니다!"), {0, -62}, {480, 44}, 32, kWarning,
                                Font::NanumSquareBold);
    warning->node().set_active(false);
    Button* buy = popup_button(*p, "BUTTON_BUY", {-125, -170}, {210, 90}, tr("구매"),
                               [](Node&) { with_game(&MNG_GAME::BUY_EQUIP); });
    make_refusable(*buy, [] {
        const MNG_OBJECT* o = MNG_OBJECT::H();
        return short_of_gold(o ? o->_PRICE_EQUIP : 0);
    });
    popup_button(*p, "BUTTON_CLOSE", {125, -170}, {210, 90}, tr("닫기"),
                 close_handler(&MNG_POPUP::POPUP_EQUIP));
    popup.POPUP_EQUIP = p;
}

// What a merge of the tower on show would do: which equipped copies it takes with it, or why it
// cannot go ahead (MNG_MENU.STATE_RATE and STATE_TOWER name the tower).
std::string merge_text(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    if (rarity == RATE::EPIC) return tr("에픽 타워는 합성할 수 없어요");
    if (!inventory::can_merge(o, t, rarity, index))
        return trf("합성하려면 같은 타워 3개가 필요해요 (지금 {count}개)",
                   {{"count", o.tower_counts(rarity)[index] + inventory::equipped_copies(t, rarity, index)}});
    const int32_t taken = inventory::merge_takes_equipped(o, t, rarity, index);
    if (taken == 0) return tr("합성하면 보유한 3개를 사용해요");
    // The lowest slots give up their copies first, as the merge takes them.
    const std::string_view id = tower_id(rarity, index);
    std::string slots;
    for (int slot = 0, left = taken; slot < LENGTH::QUANTITY_EQUIP && left > 0; ++slot) {
        if (t.EQUIP_TOWER[slot] != id) continue;
        slots += (slots.empty() ? "" : ", ") + std::to_string(slot + 1);
        --left;
    }
    return trf("합성하면 장착된 타워 {count}개도 사용해요 (슬롯 {slots})",
               {{"count", taken}, {"slots", slots}});
}

// Why the tower popup's buttons cannot act on the tower on show (MNG_MENU.STATE_RATE, STATE_TOWER).
using TowerWhyNot = std::optional<NoticeTexts> (*)(MNG_OBJECT&, const MNG_TOWER&, int32_t, int32_t);

std::optional<NoticeTexts> why_no_equip(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    const std::string picture(tower_id(rarity, index));
    if (o.tower_counts(rarity)[index] < 1)
        return refusal(tr("보유한 타워가 없어요"), tr("장착하려면 이 타워가 1개 있어야 해요"), picture);
    for (int slot = 0; slot < LENGTH::QUANTITY_EQUIP && o.EQUIP[slot]; ++slot)
        if (t.EQUIP_TOWER[slot] == empty_tower_id) return std::nullopt;
    return refusal(tr("빈 장착 슬롯이 없어요"), tr("슬롯을 사거나 장착된 타워를 해제하세요"), picture);
}

std::optional<NoticeTexts> why_no_merge(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    const std::string picture(tower_id(rarity, index));
    if (rarity == RATE::EPIC)
        return refusal(tr("합성할 수 없어요"), tr("에픽 타워는 합성할 수 없어요"), picture);
    if (!inventory::can_merge(o, t, rarity, index))
        return refusal(tr("합성할 수 없어요"), tr("합성하려면 같은 타워 3개가 필요해요"), picture);
    return std::nullopt;
}

std::optional<NoticeTexts> why_no_sale(MNG_OBJECT& o, const MNG_TOWER& t, int32_t rarity, int32_t index) {
    if (o.tower_counts(rarity)[index] > 0) return std::nullopt;
    const bool equipped = inventory::equipped_copies(t, rarity, index) > 0;
    return refusal(tr("판매할 타워가 없어요"),
                   equipped ? tr("장착된 타워는 팔 수 없어요") : tr("보유한 타워가 없어요"),
                   std::string(tower_id(rarity, index)));
}

std::optional<NoticeTexts> why_not_on_show(TowerWhyNot why) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_MENU* menu = MNG_MENU::H();
    if (!o || !t || !menu || tower_id(menu->STATE_RATE, menu->STATE_TOWER) == empty_tower_id)
        return std::nullopt;
    return why(*o, *t, menu->STATE_RATE, menu->STATE_TOWER);
}

// The merge line and the sale's price on the sell button, for the tower on show.
class TowerPopupView : public Component {
  public:
    Ref<Label> merge, sell;
    Ref<Node> ask;  // the sale's question, closed whenever the popup opens

    void on_enable() override {
        if (Node* a = ask.get()) a->set_active(false);
    }

    void update() override {
        MNG_OBJECT* o = MNG_OBJECT::H();
        MNG_TOWER* t = MNG_TOWER::H();
        MNG_MENU* menu = MNG_MENU::H();
        if (!o || !t || !menu || tower_id(menu->STATE_RATE, menu->STATE_TOWER) == empty_tower_id) return;
        if (Label* l = merge.get()) l->text = merge_text(*o, *t, menu->STATE_RATE, menu->STATE_TOWER);
        if (Label* l = sell.get())
            l->text = trf("판매 +{gold}", {{"gold", inventory::sale_price(menu->STATE_RATE)}});
    }
};

// A UNIQUE or EPIC tower is dear: its sale asks first, in a panel over the tower popup.
constexpr int32_t kAskBeforeSale = RATE::UNIQUE;

Node* build_sale_question(Node& popup) {
    Node* ask = make_node(popup, "SELL_CONFIRM");
    make_blocker(*ask, "DIM", kDim, kTowerCard);
    make_sprite(*ask, "PANEL", "UI_PANEL", {0, 0}, {560, 320});
    make_label(*ask, "LABEL_TEXT", tr("이 타워를 판매할까요?"), {0, 90}, {480, 50}, 36, kGold,
               Font::NanumSquareBold);
    make_label(*ask, "LABEL_NOTE", tr("유니크·에픽 타워는 다시 얻기 어려워요"), {0, 40}, {480, 40}, 26,
               kCaption);
    popup_button(*ask, "BUTTON_YES", {-115, -70}, {200, 84}, tr("판매"), [](Node& pressed) {
        if (Node* panel = pressed.parent()) panel->set_active(false);
        with_game(&MNG_GAME::SALE_TOWER);
    });
    popup_button(*ask, "BUTTON_NO", {115, -70}, {200, 84}, tr("취소"), [](Node& pressed) {
        if (Node* panel = pressed.parent()) panel->set_active(false);
    });
    ask->set_active(false);
    return ask;
}

void build_tower_popup(Node& layer, MNG_POPUP& popup) {
    Node* p = make_popup(layer, "POPUP_TOWER", kTowerCard);
    Sheet s = build_sheet(*p);
    popup.POPUP_TOWER_SPRITE = s.sprite;
    popup.POPUP_TOWER_NAME = s.name;
    popup.POPUP_TOWER_NOTICE = s.kind;
    popup.POPUP_TOWER_DAMAGE = s.damage;
    popup.POPUP_TOWER_DISTANCE = s.distance;
    popup.POPUP_TOWER_COOLTIME = s.cooltime;
    make_label(*p, "LABEL_HINT", tr("같은 타워 3개를 합성하면 다음 등급 타워!"), {0, -62}, {640, 30}, 22,
               kCaption);
    auto* view = p->add<TowerPopupView>();
    view->merge = make_label(*p, "LABEL_MERGE", "", {0, -96}, {660, 34}, 24, kGold, Font::NanumSquareBold);
    // A refused equip leaves the popup open, so the player can merge or sell instead.
    make_refusable(*card_button(*p, "BUTTON_EQUIP", -255, 158, tr("장착"),
                                [](Node&) {
                                    if (!why_not_on_show(&why_no_equip))
                                        with_game(&MNG_GAME::EQUIP_TOWER_BUTTON);
                                }),
                   [] { return why_not_on_show(&why_no_equip); });
    make_refusable(*card_button(*p, "BUTTON_MERGE", -85, 158, tr("합성"),
                                [](Node&) { with_game(&MNG_GAME::MERGE_TOWER); }),
                   [] { return why_not_on_show(&why_no_merge); });
    Button* sell = card_button(*p, "BUTTON_SELL", 85, 158, tr("판매"), [](Node& pressed) {
        const MNG_MENU* menu = MNG_MENU::H();
        MNG_OBJECT* o = MNG_OBJECT::H();
        const bool dear = menu && o && menu->STATE_RATE >= kAskBeforeSale && menu->STATE_RATE <= RATE::EPIC &&
                          menu->STATE_TOWER >= 0 && menu->STATE_TOWER < LENGTH::QUANTITY_TOWER &&
                          o->tower_counts(menu->STATE_RATE)[menu->STATE_TOWER] > 0;
        Node* panel = pressed.parent() ? pressed.parent()->find("SELL_CONFIRM") : nullptr;
        if (panel && dear)
            panel->set_active(true);
        else
            with_game(&MNG_GAME::SALE_TOWER);
    });
    view->sell = sell->node().find("LABEL")->get<Label>();

    make_refusable(*sell, [] { return why_not_on_show(&why_no_sale); });
    card_button(*p, "BUTTON_CLOSE", 255, 158, tr("닫기"), close_handler(&MNG_POPUP::POPUP_TOWER));
    view->ask = build_sale_question(*p);  // last: above the buttons
    popup.POPUP_TOWER = p;
}

void build_change_popup(Node& layer, MNG_POPUP& popup) {
    Node* p = make_popup(layer, "POPUP_CHANGE", kTowerCard);
    Sheet s = build_sheet(*p);
    popup.POPUP_CHANGE_TOWER_SPRITE = s.sprite;
    popup.POPUP_CHANGE_TOWER_NAME = s.name;
    popup.POPUP_CHANGE_TOWER_NOTICE = s.kind;
    popup.POPUP_CHANGE_TOWER_DAMAGE = s.damage;
    popup.POPUP_CHANGE_TOWER_DISTANCE = s.distance;
    popup.POPUP_CHANGE_TOWER_COOLTIME = s.cooltime;
    make_label(*p, "LABEL_HINT", tr("해제: 보유 타워로 / 교체: 다른 타워로"), {0, -80}, {640, 36}, 26,
               kCaption);
    card_button(*p, "BUTTON_RELEASE", -225, 210, tr("해제"),
                [](Node&) { with_game(&MNG_GAME::RELEASE_TOWER); });
    card_button(*p, "BUTTON_CHANGE", 0, 210, tr("교체"), [](Node&) { with_game(&MNG_GAME::CHANGE_TOWER); });
    card_button(*p, "BUTTON_CLOSE", 225, 210, tr("닫기"), close_handler(&MNG_POPUP::POPUP_CHANGE));
    popup.POPUP_CHANGE = p;
}

// An empty node that the tutorial fills with its overlays (scenes/tutorial_layout.cpp).
void build_tutorial_popup(Node& layer, MNG_POPUP& popup) {
    Node* p = make_node(layer, "POPUP_TUTORIAL");
    p->set_active(false);
    popup.POPUP_TUTORIAL = p;
}

// [SECTION] the notices

// Where the notices stand, by what is open:
// - in the battle and over the pause and bonus popups: the top strip of the arena (y 200 .. 324),
//   below the HUD's counters and above the popups' panels, the info panels and the gift box;
// - with the side menu open: shrunk into the header strip in place of the page title (which the
//   menu frame hides meanwhile), clear of the close button and of the page's counters;
// - over the result: not at all (the battle is over; their routines still run out).
class NoticeLayerView : public Component {
  public:
    Ref<Node> area;  // the notices' parent, hidden over the result

    void update() override {
        MNG_MENU* menu = MNG_MENU::H();
        const bool in_menu = menu && menu->is_open();
        // A boss coming in through the upper half would walk under the notices: they drop to the
        // arena's lower strip (y -324 .. -200) until it has gone or passed the centre.
        float boss_x = 0, boss_y = 0;
        const bool boss_above = boss_position(boss_x, boss_y) && boss_y > 0;
        node().local_position = in_menu ? kInMenuAt : boss_above ? Vec3{0, -2 * kNoticeY, 0} : Vec3{0, 0, 0};
        node().local_scale = in_menu ? Vec3{kInMenuScale, kInMenuScale, 1} : Vec3{1, 1, 1};
        MNG_POPUP* popup = MNG_POPUP::H();
        const Node* result = popup ? popup->POPUP_RESULT.get() : nullptr;
        if (Node* a = area.get()) a->set_active(!(result && result->active_self()));
    }

    static constexpr float kNoticeY = 262;
    static constexpr float kInMenuScale = 0.7f;  // 124 -> 87 pixels, inside the 90-pixel header
    // The header's centre (y 595) less the shrunk notice's own offset; 40 pixels left of centre.
    static constexpr Vec3 kInMenuAt{-40, 595 - kNoticeY* kInMenuScale, 0};
};

Node* build_notice(Node& layer, const std::string& name, const std::string& picture, Vec2 picture_size) {
    Node* n = make_node(layer, name, {0, NoticeLayerView::kNoticeY});
    auto* view = n->add<NoticeView>();
    make_sprite(*n, "PANEL", "NOTICE_PANEL", {0, 0}, {600, 124});
    view->picture = make_sprite(*n, "PICTURE", picture, {-235, 0}, picture_size);
    view->title = make_label(*n, "LABEL_TITLE", "", {52, 27}, {470, 48}, 33, kCream, Font::NanumSquareBold);
    view->text = make_label(*n, "LABEL_TEXT", "", {52, -27}, {470, 44}, 31, kCream, Font::NanumSquareBold);
    n->set_active(false);
    return n;
}

}  // namespace

namespace {

// Among the bosses and puppets on the field (each the body of a monster pivot), the first in
// monster order that `want` takes, or with `last` the last one: the monsters the views look for are
// few, the crowd may be thousands.
template <class Want>
const MNG_MONSTER* notable_monster(Want want, bool last) {
    const MNG_OBJECT* o = MNG_OBJECT::H();
    const Node* monsters = o ? o->PARENT_MONSTER.get() : nullptr;
    if (!monsters) return nullptr;
    const MNG_MONSTER* found = nullptr;
    int found_at = -1;
    for (const MNG_MONSTER* m : MNG_MONSTER::notable()) {
        const Node* pivot = m->pivot();
        if (!pivot || pivot->parent() != monsters || !pivot->alive() || pivot->child_count() == 0 ||
            pivot->child(0) != &m->node() || !want(*m))
            continue;
        if (!found) {
            found = m;
            continue;
        }
        if (found_at < 0) found_at = found->pivot()->sibling_index();
        const int at = pivot->sibling_index();
        if (last ? at > found_at : at < found_at) found = m, found_at = at;
    }
    return found;
}

}  // namespace

const MNG_MONSTER* living_boss() {
    return notable_monster([](const MNG_MONSTER& m) { return m._BOSS && m._HP > 0; }, false);
}

const MNG_MONSTER* training_puppet() {
    return notable_monster([](const MNG_MONSTER& m) { return m.STATE_MONSTER == MONSTER::PUPPET; }, true);
}

bool boss_position(float& x, float& y) {
    const MNG_MONSTER* m = living_boss();
    if (!m) return false;
    const Vec3 at = m->node().world_position();
    x = at.x;
    y = at.y;
    return true;
}

namespace {

bool any_notice_shown() {
    const MNG_POPUP* p = MNG_POPUP::H();
    if (!p) return false;
    for (const Ref<Node>* n : {&p->POPUP_NOTICE_TOWER, &p->POPUP_NOTICE_GOLD, &p->POPUP_NOTICE_MISSION})
        if (const Node* node = n->get(); node && node->active_self()) return true;
    return false;
}

}  // namespace

void build_menu_button(Node& bar) {
    Button* b = make_button(bar, "BUTTON_MENU", "UI_BUTTON", {175, -590}, {300, 84}, "", 32, [](Node&) {
        if (MNG_MENU* m = MNG_MENU::H()) m->OPEN_MENU();
    });
    make_sprite(b->node(), "ICON", "ICON_MENU", {-70, 0}, {48, 48});
    make_label(b->node(), "LABEL", tr("메뉴"), {24, 0}, {140, 56}, 38, kCream, Font::NanumSquareBold);
}

void build_side_menu(Node& ui, MNG_MENU& menu) {
    Node* frame = make_node(ui, "MENU_FRAME");
    Sprite* background = make_blocker(*frame, "BACKGROUND", {1, 1, 1, 1});
    background->sprite_name = "MENU_BACKGROUND";
    Node& back = background->node();
    auto* view = back.add<MenuFrameView>();

    make_sprite(back, "HEADER", "MENU_HEADER", {0, 595}, {720, 90});
    view->title = make_label(back, "LABEL_TITLE", "", {0, 595}, {480, 64}, 42, kGold, Font::NanumSquareBold);

    make_sprite(back, "TAB_BAR", "MENU_TAB_BAR", {0, kTabRowY}, {720, kTabRowH});
    for (size_t i = 0; i < pages.size(); ++i) {
        const Vec2 pos{-288.0f + 144.0f * static_cast<float>(i), kTabRowY};
        Button* tab = make_button(back, pages[i].button, "MENU_TAB", pos, {136, kTabRowH - 8}, "", 32,
                                  [](Node& pressed) {
                                      if (MNG_MENU* m = MNG_MENU::H()) m->CHANGE_MENU(pressed);
                                  });
        tab->node().get<Sprite>()->color = kTabIdle;
        // The icon at the left end, the caption in the rest (room for a word like "Settings").
        make_sprite(tab->node(), "ICON", pages[i].icon, {-42, 0}, {44, 44});
        make_label(tab->node(), "LABEL", tr(pages[i].caption), {20, 0}, {94, 34}, 26, kCream,
                   Font::NanumSquareBold);
        view->tabs[i] = tab->node().get<Sprite>();
    }
    back.set_active(false);
    menu.BACKGROUND = &back;

    // The pages, each built by the module that owns its rules.
    using Builder = void (*)(Node&);
    constexpr std::array<Builder, 5> builders = {build_tower_page, build_upgrade_page, build_shop_page,
                                                 build_mission_page, build_setting_page};
    for (size_t i = 0; i < pages.size(); ++i) {
        Node* page = make_node(*frame, pages[i].node, {0, -kPageDrop});
        builders[i](*page);
        page->set_active(false);
        menu.MENU[i] = page;
    }

    Button* close = make_button(*frame, "BUTTON_BACK", "ICON_CLOSE", {310, 595}, {76, 76}, "", 32, [](Node&) {
        if (MNG_MENU* m = MNG_MENU::H()) m->CLOSE_MENU();
    });
    close->node().set_active(false);
    menu.BUTTON_BACK = &close->node();
}

void build_popups(Node& ui, MNG_POPUP& popup, MNG_OBJECT& o) {
    Node* layer = make_node(ui, "POPUPS");
    build_select_popup(*layer, popup);
    build_equip_popup(*layer, popup, o);
    build_tower_popup(*layer, popup);
    build_change_popup(*layer, popup);
    build_tutorial_popup(*layer, popup);
    build_reward_popup(*layer);
    build_result_popup(*layer);
}

void build_notices(Node& ui, MNG_POPUP& popup) {
    Node* layer = make_node(ui, "NOTICES");
    auto* view = layer->add<NoticeLayerView>();
    Node* area = make_node(*layer, "NOTICE_AREA");
    view->area = area;
    popup.POPUP_NOTICE_TOWER = build_notice(*area, "POPUP_NOTICE_TOWER", "NULL", {92, 92});
    popup.POPUP_NOTICE_GOLD = build_notice(*area, "POPUP_NOTICE_GOLD", "ICON_GOLD", {80, 80});
    popup.POPUP_NOTICE_MISSION = build_notice(*area, "POPUP_NOTICE_MISSION", "ICON_MISSION", {84, 84});
}

}  // namespace rimguard::scenes
