// The side menu's tower page "MENU_TOWER": the gold and ticket totals, the ten equip slot buttons,
// the five inventory rows of six cells, the draw button, the rolling shop's four offer boxes and
// its reroll button; and the wiring of these widgets into MNG_OBJECT.
// - Layout, in the page's logical pixels (origin at the screen centre, y up): content between
//   y -520 and y 550, the full width. The menu frame keeps the strips above and below.
// - Names the rules rely on: slots "EQUIP_SLOTS/2_SELL_i" (first child "3_SPRITE"); cells
//   "3_LABEL_<RARITY>/CELLS/2_SELL_i" (first child "3_TOWER_i", then "NEON", then the count's
//   chip "COUNT_CHIP" holding the count label "LABEL_COUNT", then the merge mark "MERGE_MARK");
//   offer boxes "3_BOX_k" (the offer "SPRITE_ROLL", its name "LABEL_ROLL", its price "PRICE", the
//   lock cover "LOCK").
// - MNG_OBJECT is found among the descendants of the page's root ancestor (the battle scene builds
//   its managers before its menu).
#include <array>
#include <optional>
#include <string>

#include "battle/inventory_support.h"
#include "battle/mng_game.h"
#include "core/mng_object.h"
#include "core/number_text.h"
#include "core/tower_id.h"
#include "core/tower_table.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/palette.h"
#include "scenes/refusal.h"
#include "scenes/ui_build.h"
#include "ui/mng_popup.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// The rarity colour of the tower table, NORMAL .. EPIC: cell and box frames, row names.
constexpr Color rarity_colour(int32_t r) {
    return rgb(rarity_table[r].colour);
}

// Mirrors what the page shows outside the rules: the gold and the ticket total of the HUD (which
// the menu covers), dims the cells of towers the player holds none of, and marks the cells whose
// tower can merge now (inventory and equipped copies together; the rules refresh them too).
class TowerPageView : public Component {
  public:
    Ref<Label> gold, tickets;
    std::array<std::array<Ref<Sprite>, LENGTH::QUANTITY_TOWER>, rarity_count> pictures;

    void update() override {
        MNG_OBJECT* o = MNG_OBJECT::H();
        if (!o) return;
        if (Label* l = gold.get()) l->text = grouped(o->_MONEY);
        if (Label* l = tickets.get(); l && o->LABEL_TICKET) l->text = o->LABEL_TICKET->text;
        for (int r = 0; r < rarity_count; ++r)
            for (int i = 0; i < 6; ++i)
                if (Sprite* s = pictures[r][i].get()) s->color.a = o->tower_counts(r)[i] > 0 ? 1.0f : 0.35f;
        if (MNG_TOWER* t = MNG_TOWER::H()) inventory::show_merge_marks(*o, *t);
    }
};

MNG_OBJECT* find_state(Node& page) {
    Node* root = &page;
    while (root->parent()) root = root->parent();
    if (auto* o = root->get<MNG_OBJECT>()) return o;
    return root->get_in_children<MNG_OBJECT>(true);
}

void on_game(void (MNG_GAME::*action)()) {
    if (MNG_GAME* g = MNG_GAME::H()) (g->*action)();
}

// A wide button with a title and a price line (an icon and an amount).
Button* price_button(Node& parent, const std::string& name, Vec2 pos, const std::string& title,
                     const std::string& icon, const std::string& price, Button::Handler on_click) {
    Button* b = make_button(parent, name, "UI_BUTTON", pos, {300, 84}, "", 32, std::move(on_click));
    make_label(b->node(), "LABEL", title, {0, 14}, {280, 40}, 32, kCream, Font::NanumSquareBold);
    make_sprite(b->node(), "ICON", icon, {-30, -22}, {28, 28});
    make_label(b->node(), "LABEL_PRICE", price, {30, -22}, {80, 30}, 26, kGold, Font::NanumSquareBold)
        ->align = Align::Left;
    return b;
}

// [SECTION] goods

void build_goods(Node& page, TowerPageView& view) {
    Node* bar = make_node(page, "GOODS", {0, 518});
    make_sprite(*bar, "BOX_GOLD", "HUD_BOX", {-170, 0}, {240, 60});
    make_sprite(*bar, "ICON_GOLD", "ICON_GOLD", {-255, 0}, {40, 40});
    view.gold = make_label(*bar, "LABEL_GOLD", "0", {-155, 0}, {160, 46}, 34, kGold, Font::NanumSquareBold);
    make_sprite(*bar, "BOX_TICKET", "HUD_BOX", {170, 0}, {240, 60});
    make_sprite(*bar, "ICON_TICKET", "ICON_TICKET", {85, 0}, {40, 40});
    view.tickets =
        make_label(*bar, "LABEL_TICKET", "0", {185, 0}, {160, 46}, 34, kCream, Font::NanumSquareBold);
}

// [SECTION] equip slots

void build_slots(Node& page, MNG_OBJECT& o) {
    Node* slots = make_node(page, "EQUIP_SLOTS", {0, 360});
    for (int i = 0; i < LENGTH::QUANTITY_EQUIP; ++i) {
        const Vec2 pos{-240.0f + 120.0f * static_cast<float>(i % 5), i < 5 ? 55.0f : -55.0f};
        Button* b = make_button(*slots, "2_SELL_" + std::to_string(i), i < 2 ? "SELL_EQUIP" : "SELL_LOCK",
                                pos, {104, 104}, "", 32, [](Node& pressed) {
                                    if (MNG_POPUP* p = MNG_POPUP::H()) p->OPEN_POPUP_EQUIP(pressed);
                                });
        Sprite* tower = make_sprite(b->node(), "3_SPRITE", "NULL", {0, 0}, {78, 78});  // first child
        tower->node().set_active(false);
        make_label(b->node(), "LABEL_NUMBER", std::to_string(i + 1), {-36, 36}, {30, 28}, 24, kCaption);
        o.SPRITE_EQUIP[i] = b->node().get<Sprite>();
    }
}

// [SECTION] inventory

void build_inventory(Node& page, MNG_OBJECT& o, TowerPageView& view) {
    Node* inventory = make_node(page, "INVENTORY", {0, 0});
    // In the gap between the lower slot row (bottom at y 253) and the first inventory row (top at 214).
    make_label(*inventory, "LABEL_INVENTORY", tr("보유 타워 (터치: 정보, 합성, 판매)"), {-60, 233}, {460, 34},
               24, kCaption)
        ->align = Align::Left;
    for (int r = 0; r < rarity_count; ++r) {
        const std::string rarity(rarity_name(r));
        const float y = 168.0f - 102.0f * static_cast<float>(r);
        Label* row = make_label(*inventory, "3_LABEL_" + rarity, tr(rarity_table[r].caption), {-305, y},
                                {96, 40}, 28, rarity_colour(r), Font::NanumSquareBold);
        Node* cells = make_node(row->node(), "CELLS", {110, 0});
        auto& labels = o.tower_labels(r);
        auto& neons = o.tower_neons(r);
        for (int i = 0; i < LENGTH::QUANTITY_TOWER; ++i) {
            const std::string id(tower_id(r, i));
            Button* cell =
                make_button(*cells, "2_SELL_" + std::to_string(i), "INVENTORY_CELL",
                            {98.0f * static_cast<float>(i), 0}, {92, 92}, "", 32, [](Node& pressed) {
                                if (MNG_GAME* g = MNG_GAME::H()) g->EQUIP_TOWER(pressed);
                            });
            cell->node().get<Sprite>()->color = rarity_colour(r);
            // Filling a slot from a cell needs a copy of its tower.
            make_refusable(*cell, [r, i]() -> std::optional<NoticeTexts> {
                MNG_OBJECT* state = MNG_OBJECT::H();
                const MNG_POPUP* popup = MNG_POPUP::H();
                if (!state || !popup || !popup->IS_POPUP_SELECT() || state->tower_counts(r)[i] > 0)
                    return std::nullopt;
                return refusal(tr("보유한 타워가 없어요"), tr("장착하려면 이 타워가 1개 있어야 해요"),
                               std::string(tower_id(r, i)));
            });
            Sprite* picture = make_sprite(cell->node(), "3_TOWER_" + std::to_string(i), id, {0, 4}, {70, 70});
            Sprite* neon = make_sprite(cell->node(), "NEON", "NEON", {0, 0}, {104, 104});
            neon->node().set_active(false);
            // A green frame with an arrow badge in the upper left corner, clear of the
            // highlight's star and of the count.
            make_sprite(cell->node(), "MERGE_MARK", "MERGE_MARK", {0, 0}, {100, 100})
                ->node()
                .set_active(false);
            // On a dark chip in the cell's lower right corner, inside its border.
            Sprite* chip = make_sprite(cell->node(), "COUNT_CHIP", "HUD_BOX", {24, -27}, {42, 28});
            Label* count = make_label(chip->node(), "LABEL_COUNT", "0", {0, 0}, {40, 26}, 22, kCream,
                                      Font::NanumSquareBold);
            count->align = Align::Center;
            labels[i] = count;
            neons[i] = &neon->node();
            view.pictures[r][i] = picture;
        }
    }
}

// [SECTION] draw button and rolling shop

void build_shop(Node& page, MNG_OBJECT& o) {
    build_draw_button(page, {-175, -330});
    Button* reroll =
        price_button(page, "BUTTON_REROLL", {175, -330}, tr("상점 새로고침"), "ICON_TICKET",
                     std::to_string(PRICE::SHOP_REROLL), [](Node&) { on_game(&MNG_GAME::SET_ROLLING); });
    make_refusable(*reroll, [] { return short_of_tickets(PRICE::SHOP_REROLL); });

    Node* shop = make_node(page, "ROLLING_SHOP", {0, -450});
    constexpr std::array<int, 4> price = {PRICE::SHOP_ROLL_00, PRICE::SHOP_ROLL_01, PRICE::SHOP_ROLL_02,
                                          PRICE::SHOP_ROLL_03};
    constexpr std::array<const char*, 4> unlock = {"", "", tr_mark("11 라운드에\n열려요"),
                                                   tr_mark("21 라운드에\n열려요")};
    for (int k = 0; k < 4; ++k) {
        const Vec2 pos{-270.0f + 180.0f * static_cast<float>(k), 0};
        const std::string n = std::to_string(k);
        // Seen where a bought box was, until the next reroll.
        Sprite* sold = make_sprite(*shop, "SOLD_" + n, "ROLL_SOLD", pos, {172, 136});
        make_label(sold->node(), "LABEL_SOLD", tr("구매 완료"), {0, 0}, {150, 36}, 26, kCaption);

        Button* box =
            make_button(*shop, "3_BOX_" + n, "ROLL_BOX", pos, {172, 136}, "", 32, [](Node& pressed) {
                if (MNG_GAME* g = MNG_GAME::H()) g->BUY_ROLLING(pressed);
            });
        box->node().get<Sprite>()->color = rarity_colour(k);
        make_refusable(*box, [p = price[k]] { return short_of_tickets(p); });
        Node& b = box->node();
        o.SPRITE_ROLL[k] = make_sprite(b, "SPRITE_ROLL", "NULL", {0, 26}, {62, 62});
        o.LABEL_ROLL[k] = make_label(b, "LABEL_ROLL", "", {0, -20}, {164, 30}, 24, kCream);
        Node* cost = make_node(b, "PRICE", {0, -50});
        make_sprite(*cost, "ICON", "ICON_TICKET", {-30, 0}, {26, 26});
        make_label(*cost, "LABEL_PRICE", std::to_string(price[k]), {14, 0}, {70, 28}, 24, kGold,
                   Font::NanumSquareBold)
            ->align = Align::Left;
        Sprite* cover = make_sprite(b, "LOCK", "ROLL_LOCK", {0, 0}, {172, 136});
        cover->node().add<InputBlocker>();
        make_label(cover->node(), "LABEL_LOCK", tr(unlock[k]), {0, -30}, {160, 64}, 24, kCream);
        cover->node().set_active(k >= 2);
    }
}

}  // namespace

Button* build_draw_button(Node& parent, Vec2 pos) {
    Button* b = price_button(parent, "BUTTON_CREATE_TOWER", pos, tr("타워 뽑기"), "ICON_GOLD",
                             std::to_string(PRICE::TOWER), [](Node&) { on_game(&MNG_GAME::CREATE_TOWER); });
    make_refusable(*b, [] { return short_of_gold(PRICE::TOWER); });
    return b;
}

void build_tower_page(Node& page) {
    MNG_OBJECT* o = find_state(page);
    if (!o) return;  // a page outside the battle scene has nothing to show
    auto* view = page.add<TowerPageView>();
    build_goods(page, *view);
    build_slots(page, *o);
    build_inventory(page, *o, *view);
    build_shop(page, *o);
}

}  // namespace rimguard::scenes
