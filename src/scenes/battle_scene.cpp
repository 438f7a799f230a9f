// The layout of the battle scene "3_GAME" (portrait, 720 x 1280 logical pixels, origin at the
// centre, y up) and the wiring of its managers.
// - Tree order is draw order: background, arena (floor, base, equip ring, monsters, shots), then
//   UI_ROOT: fever overlay, info panels, gift box, log, top HUD, bottom controls, round banner,
//   pause popup, the pause button (on top of its own popup), then the side menu covering the
//   screen, the popups above it and the notices above everything (battle_menu_layout.cpp).
// - The arena node sits at the world origin with the arena scale (pivot units); UI_ROOT's units
//   are logical pixels. Top HUD above y 360, bottom controls below y -360, the arena's rim at 340.
// - The bottom bar's lowest strip (y -540 .. -640) holds the draw button and the side menu's button.
#include "scenes/battle_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/equip_ring_view.h"
#include "battle/mng_game.h"
#include "combat/arena.h"
#include "combat/damage_numbers.h"
#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "core/battle_tally.h"
#include "core/mng_object.h"
#include "core/mng_relic.h"
#include "core/mng_round.h"
#include "core/number_text.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/prefetch.h"
#include "engine/ui/tween.h"
#include "platform/i18n.h"
#include "scenes/battle_menu_layout.h"
#include "scenes/battle_pages.h"
#include "scenes/damage_numbers_switch.h"
#include "scenes/palette.h"
#include "scenes/range_view.h"
#include "scenes/refusal.h"
#include "scenes/scene_flow.h"
#include "scenes/ui_build.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"
#include "ui/mng_tutorial.h"
#include "ui/popup_views.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

using namespace engine;
using platform::tr;
using platform::trf;

namespace rimguard::scenes {

namespace {

constexpr Color kShieldBlue = rgb(0x58B4FF);
constexpr Color kBlitzRed = rgb(0xFF6A50);
constexpr Color kFeverReady = rgb(0xFF0000);  // the charge starts full: red, as the death handling paints it

// Pivot units of the arena per logical pixel.
float arena_units_per_pixel() {
    return 1.0f / (Engine::current().config().pixels_per_unit * arena::kScale);
}

struct Managers {
    MNG_OBJECT* object;
    MNG_GAME* game;
    MNG_TOWER* tower;
    MNG_MENU* menu;
    MNG_POPUP* popup;
};

// The managers, one node each. MNG_TOWER comes before MNG_GAME so that the base's hit points are
// set up before the battle start runs, and so do the menu and popups with their start values.
Managers build_managers(Node& root) {
    Node* m = root.create_child("MANAGER");
    Managers out{};
    out.object = m->create_child("MNG_OBJECT")->add<MNG_OBJECT>();
    out.object->_GAME_SPEED = SPEED::X1;  // matches the speed button's first icon
    m->create_child("MNG_ROUND")->add<MNG_ROUND>();
    m->create_child("MNG_RELIC")->add<MNG_RELIC>();
    m->create_child("TOWER_UPGRADE")->add<TOWER_UPGRADE>();
    m->create_child("TOWER_MISSION")->add<TOWER_MISSION>();
    out.tower = m->create_child("MNG_TOWER")->add<MNG_TOWER>();
    out.menu = m->create_child("MNG_MENU")->add<MNG_MENU>();
    out.popup = m->create_child("MNG_POPUP")->add<MNG_POPUP>();
    m->create_child("MNG_TUTORIAL")->add<MNG_TUTORIAL>();
    out.game = m->create_child("MNG_GAME")->add<MNG_GAME>();
    m->create_child("BATTLE_TALLY")->add<BattleTally>();
    return out;
}

// [SECTION] the arena

void build_equip_ring(Node& arena) {
    Node* ring = make_node(arena, "EQUIP_RING");
    const float k = arena_units_per_pixel();
    ring->local_scale = {k, k, 1};  // its units are logical pixels
    auto* view = ring->add<EquipRingView>();
    constexpr float kRadius = 106;
    for (int i = 0; i < LENGTH::QUANTITY_EQUIP; ++i) {
        const float deg = 90.0f - 36.0f * static_cast<float>(i);  // slot 0 on top, then clockwise
        const Vec2 pos{kRadius * engine::stable_cos(deg * kDegToRad),
                       kRadius * engine::stable_sin(deg * kDegToRad)};
        Sprite* slot = make_sprite(*ring, "SLOT_" + std::to_string(i), "RING_SLOT", pos, {48, 48});
        Sprite* tower = make_sprite(slot->node(), "TOWER", "NULL", {0, 0}, {38, 38});
        tower->node().set_active(false);
        view->slots[i] = slot;
        view->towers[i] = tower;
    }
}

// The monsters' hit-point bars, lifted out of their monsters into a layer of their own above
// every monster, the base and the slots, so that a crowd never buries a bar or the towers: each
// bar stands upright at its lift above its monster's body and goes with it.
class HpBarLayerView : public Component {
  public:
    Ref<Node> monsters;

    void update() override {
        Node* from = monsters.get();
        if (!from) return;
        node().local_scale = from->local_scale;
        // Bars whose monster is gone go too.
        std::erase_if(bars_, [](const Bar& b) {
            if (b.body.get()) return false;
            if (Node* h = b.holder.get()) engine::eng().destroy(h);
            return true;
        });
        // New monsters' bars come up, when a monster came since the last look.
        const uint64_t added = from->children_added();
        for (size_t i = 0; added != seen_added_ && i < from->child_count(); ++i) {
            Node* pivot = from->child(i);
            Node* body = pivot->child_count() > 0 ? pivot->child(0) : nullptr;
            Node* holder = body ? body->find("HP") : nullptr;
            if (!holder || !pivot->alive()) continue;
            const Vec3 scale = holder->world_scale();
            const float lift = holder->local_position.xy().length() * body->world_scale().y;
            holder->set_parent(&node());
            const Vec3 mine = node().world_scale();
            holder->local_scale = {scale.x / mine.x, scale.y / mine.y, 1};
            holder->local_rotation = {};
            bars_.push_back({body, holder, lift});
        }
        seen_added_ = added;
        for (size_t i = 0; i < bars_.size(); ++i) {
            // Thousands of bars: the nodes are asked for ahead (engine/prefetch.h), the body's
            // pivot when the body has come.
            if (i + 8 < bars_.size()) bars_[i + 8].body.prefetch(192), bars_[i + 8].holder.prefetch(192);
            if (i + 4 < bars_.size())
                if (Node* ahead = bars_[i + 4].body.get(); ahead && ahead->parent())
                    engine::prefetch(ahead->parent(), 192);
            const Bar& b = bars_[i];
            Node* body = b.body.get();
            Node* holder = b.holder.get();
            if (!body || !holder) continue;
            holder->set_world_position(body->world_position() + Vec3{0, b.lift, 0});
            holder->set_active(body->active_in_hierarchy());
        }
    }

  private:
    struct Bar {
        Ref<Node> body, holder;
        float lift;  // world units above the body's centre
    };
    std::vector<Bar> bars_;
    uint64_t seen_added_ = 0;
};

void build_arena(Node& root, MNG_OBJECT& o) {
    Node* arena = root.create_child("ARENA");
    arena->local_scale = {arena::kScale, arena::kScale, 1};
    const float k = arena_units_per_pixel();
    make_sprite(*arena, "ARENA_FLOOR", "ARENA_FLOOR", {0, 0}, {800 * k, 800 * k});
    // Drawn in this order: the monsters under the base and its slots, the bars above them all,
    // the shots on top.
    o.PARENT_MONSTER = make_node(*arena, "PARENT_MONSTER");

    Node* base = make_node(*arena, "BASE");
    base->tag = "TOWER";
    Collider* hit = Collider::circle(*base, 45);
    hit->layer = arena::kLayerBase;
    hit->mask = arena::kMaskBase;
    make_sprite(*base, "BASE_SPRITE", "BASE_TOWER", {0, 0}, {128 * k, 128 * k});

    build_equip_ring(*arena);
    make_node(*arena, "PARENT_HP")->add<HpBarLayerView>()->monsters = o.PARENT_MONSTER;
    Node* numbers = make_node(*arena, "PARENT_DAMAGE");
    numbers->local_scale = {k, k, 1};  // its units are logical pixels
    auto* pool = numbers->add<DamageNumbers>();
    pool->build(28);
    pool->set_on(damage_numbers_on());
    o.PARENT_TOWER = make_node(*arena, "PARENT_TOWER");
}

// [SECTION] the top HUD

// A label of the HUD in a box of `box` pixels.
Label* hud_label(Node& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 box, int size,
                 Color color, Align align = Align::Center) {
    Label* l = make_label(parent, name, text, pos, box, size, color, Font::NanumSquareBold);
    l->align = align;
    return l;
}

// A gauge: its back, and the fill sprite (a horizontal fill amount) that is returned.
Sprite* gauge(Node& parent, const std::string& name, Vec2 pos, float width, Color fill_color) {
    Sprite* back = make_sprite(parent, name + "_BACK", "UI_GAUGE_BACK", pos, {width, 26});
    Sprite* fill = make_sprite(back->node(), name, "UI_GAUGE_FILL", {0, 0}, {width - 10, 16}, fill_color);
    fill->fill = FillKind::Horizontal;
    fill->fill_amount = 0;
    return fill;
}

// Over the countdown of a lead-in, the round it leads to ("24 라운드까지"): the timer shows only
// minutes and seconds then.
class LeadInCaptionView : public Component {
  public:
    Ref<Label> caption;

    void update() override {
        const MNG_OBJECT* o = MNG_OBJECT::H();
        Label* l = caption.get();
        if (!o || !l) return;
        const bool lead_in = !o->_ROUND_STARTED && !o->_GAME_OVER && o->_ROUND < round_count;
        l->node().set_active(lead_in);
        if (lead_in) l->text = trf("{round} 라운드까지", {{"round", o->_ROUND + 1}});
    }
};

// What the two gauges stand for: the shield's, with the arrivals it can still absorb, shows only
// while the shield relic gives one; over the fever gauge, which a running fever empties, the fever
// says it runs.
class GaugeCaptionView : public Component {
  public:
    Ref<Node> shield_icon, shield_gauge;
    Ref<Label> shield, fever;

    void update() override {
        const MNG_OBJECT* o = MNG_OBJECT::H();
        if (!o) return;
        const int capacity = MNG_GAME::shield_capacity();
        for (const Ref<Node>* n : {&shield_icon, &shield_gauge})
            if (Node* node = n->get()) node->set_active(capacity > 0);
        if (Label* l = shield.get()) {
            l->node().set_active(capacity > 0);
            l->text = trf("방어막 {left}/{full}", {{"left", o->_SHIELD_COUNT}, {"full", capacity}});
        }
        if (Label* l = fever.get()) l->node().set_active(o->_FEVER_STARTED);
    }
};

// The info panels stand at the arena's right; while a boss comes in from the right they move to
// the left, clear of it (the panels are 240 wide at x 236 from the centre), and while it comes in
// from above they rise 100 pixels, clear of the notices that drop to the arena's lower strip.
class InfoSideView : public Component {
  public:
    void update() override {
        float x = 0, y = 0;
        const bool boss = boss_position(x, y);
        node().local_position.x = boss && x > 0 ? -kPanelX - kPanelOffset : kPanelX - kPanelOffset;
        node().local_position.y = kHomeY + (boss && y > 0 ? kRise : 0);
    }
    static constexpr float kPanelX = 236;       // a panel's centre from the arena's centre
    static constexpr float kPanelOffset = 150;  // a panel's own x in PARENT_INFO
    static constexpr float kHomeY = 230, kRise = 100;
};

// The boss's hit points as a gauge of their own under the HUD, shown while a boss lives.
class BossGaugeView : public Component {
  public:
    Ref<Sprite> fill;
    Ref<Label> text;

    void update() override {
        const MNG_MONSTER* boss = living_boss();
        for (Node* n : {fill.get() ? fill->node().parent() : nullptr, text.get() ? &text->node() : nullptr})
            if (n) n->set_active(boss != nullptr);
        if (!boss) return;
        if (Sprite* s = fill.get())
            s->fill_amount = boss->_HP_FULL > 0 ? std::clamp(boss->_HP / boss->_HP_FULL, 0.0f, 1.0f) : 0;
        if (Label* l = text.get())
            l->text =
                trf("보스 {hp} / {full}", {{"hp", grouped(static_cast<long long>(std::ceil(boss->_HP)))},
                                           {"full", grouped(std::lround(boss->_HP_FULL))}});
    }
};

// The training puppet's damage so far, live, where the boss's gauge stands (no boss is out then).
class PuppetDamageView : public Component {
  public:
    Ref<Label> text;

    void update() override {
        Label* l = text.get();
        const MNG_OBJECT* o = MNG_OBJECT::H();
        if (!l || !o) return;
        const MNG_MONSTER* puppet = training_puppet();
        l->node().set_active(puppet != nullptr);
        if (puppet)
            l->text = trf(
                "허수아비 피해 {damage}",
                {{"damage", grouped(BALANCE::HP_PUPPET - static_cast<long long>(std::trunc(puppet->_HP)))}});
    }
};

void build_top_hud(Node& ui, MNG_OBJECT& o, MNG_TOWER& tower) {
    Node* hud = make_node(ui, "HUD_TOP");
    make_sprite(*hud, "HUD_BAR", "HUD_BAR", {0, 500}, {720, 280});

    // Goods: the profile's totals and this battle's gains.
    constexpr float goods_y = 598;
    make_sprite(*hud, "ICON_TICKET", "ICON_TICKET", {-322, goods_y}, {42, 42});
    o.LABEL_TICKET = hud_label(*hud, "LABEL_TICKET", "0", {-250, goods_y}, {88, 40}, 30, kCream, Align::Left);
    o.LABEL_GOT_TICKET =
        hud_label(*hud, "LABEL_GOT_TICKET", "+0", {-166, goods_y}, {76, 36}, 26, kGreen, Align::Left);
    make_sprite(*hud, "ICON_DIAMOND", "ICON_DIAMOND", {118, goods_y}, {42, 42});
    o.LABEL_DIAMOND =
        hud_label(*hud, "LABEL_DIAMOND", "0", {190, goods_y}, {88, 40}, 30, kCream, Align::Left);
    o.LABEL_GOT_DIAMOND =
        hud_label(*hud, "LABEL_GOT_DIAMOND", "+0", {274, goods_y}, {76, 36}, 26, kGreen, Align::Left);

    // Gold, the countdown, the monsters still to kill.
    constexpr float main_y = 516;
    make_sprite(*hud, "BOX_MONEY", "HUD_BOX", {-235, main_y}, {226, 72});
    make_sprite(*hud, "ICON_GOLD", "ICON_GOLD", {-318, main_y}, {46, 46});
    o.LABEL_MONEY = hud_label(*hud, "LABEL_MONEY", "0", {-218, main_y}, {146, 52}, 38, kGold);
    o.LABEL_MONEY->node().add<PulseAnimation>();
    make_sprite(*hud, "BOX_TIMER", "HUD_BOX", {0, main_y}, {206, 88});
    o.LABEL_TIMER = hud_label(*hud, "LABEL_TIMER", "1/50", {0, main_y}, {186, 66}, 50, kCream);
    // Between the goods above the timer box.
    hud->add<LeadInCaptionView>()->caption =
        hud_label(*hud, "LABEL_LEAD_IN", "", {-18, goods_y}, {190, 34}, 24, kCaption);
    // A tap on the monster counter shows what the round brings and the boss of its ten rounds.
    make_sprite(*hud, "BOX_MONSTER", "HUD_BOX", {235, main_y}, {226, 72})->node().add<Button>()->on_click =
        [](Node&) {
            if (MNG_GAME* g = MNG_GAME::H()) g->SHOW_INFO();
        };
    make_sprite(*hud, "ICON_MONSTER", "ICON_MONSTER", {152, main_y}, {46, 46});
    o.LABEL_MONSTER = hud_label(*hud, "LABEL_MONSTER", "0", {252, main_y}, {146, 52}, 38, kCream);

    // The base's hit points, the shield and the fever charge.
    constexpr float base_y = 432;
    make_sprite(*hud, "BOX_HP", "HUD_BOX", {-235, base_y}, {226, 62});
    make_sprite(*hud, "ICON_HEART", "ICON_HEART", {-318, base_y}, {40, 40});
    tower.LABEL_HP = hud_label(*hud, "LABEL_HP", "", {-218, base_y}, {150, 44}, 32, kCream);
    tower.LABEL_HP->node().add<PulseAnimation>();
    auto* captions = hud->add<GaugeCaptionView>();
    captions->shield_icon = &make_sprite(*hud, "ICON_SHIELD", "ICON_SHIELD", {-92, base_y}, {38, 38})->node();
    o.SPRITE_SHIELD = gauge(*hud, "SPRITE_SHIELD", {18, base_y}, 170, kShieldBlue);
    captions->shield_gauge = o.SPRITE_SHIELD->node().parent();
    captions->shield = hud_label(*hud, "LABEL_SHIELD", "", {18, base_y}, {160, 26}, 20, kCream);
    make_sprite(*hud, "ICON_FEVER_GAUGE", "ICON_FEVER", {140, base_y}, {38, 38});
    o.SPRITE_FEVER = gauge(*hud, "SPRITE_FEVER", {250, base_y}, 170, kFeverReady);
    // The boss's gauge: in the HUD bar's lowest strip, clear of the arena where bosses come in.
    auto* boss = hud->add<BossGaugeView>();
    boss->fill = gauge(*hud, "SPRITE_BOSS_HP", {0, 381}, 440, rgb(0xE8342C));
    boss->text = hud_label(*hud, "LABEL_BOSS_HP", "", {0, 381}, {420, 26}, 22, kCream);
    hud->add<PuppetDamageView>()->text =
        hud_label(*hud, "LABEL_PUPPET_DAMAGE", "", {0, 381}, {440, 30}, 26, kGold);
    captions->fever =
        hud_label(*hud, "LABEL_FEVER", tr("피버 진행 중!"), {250, base_y}, {160, 26}, 22, kGold);
}

// [SECTION] containers over the arena

void build_containers(Node& ui, MNG_OBJECT& o) {
    // The arena's parts, so that nothing hides another: the notices in its top strip (y 200 .. 324),
    // the info panels stacked at the right, the gift box at the left, the log at the lower left.
    // Info panels appear at (150, -175) and (150, -423) in it: the monster panel at the right of
    // the base (x 116 .. 356, y -37 .. 147), the boss panel below it (y -285 .. -101).
    Node* info = make_node(ui, "PARENT_INFO", {86, 230});
    info->add<InfoSideView>();
    make_node(*info, "INFO_ANCHOR");  // the one permanent child
    o.PARENT_INFO = info;
    o.PARENT_BONUS = make_node(ui, "PARENT_BONUS", {-215, 40});
    // Log entries appear at (275, -225) in it (a heal refusal 80 further left): the arena's lower
    // left, from y -345 stacking upwards.
    o.PARENT_LOG = make_node(ui, "PARENT_LOG", {-400, -120});
}

// [SECTION] the bottom controls

// The speed button's factor as text ("x1" .. "x4"), beside its icon.
class SpeedFactorView : public Component {
  public:
    Ref<Label> factor;

    void update() override {
        const MNG_OBJECT* o = MNG_OBJECT::H();
        if (Label* l = factor.get(); l && o) l->text = "x" + std::to_string(o->_GAME_SPEED);
    }
};

// Why the heal button cannot act: the gold a heal needs on hand, or a base at full health.
std::optional<NoticeTexts> why_no_heal() {
    if (std::optional<NoticeTexts> gold = short_of_gold(kHealGoldNeeded)) return gold;
    const MNG_TOWER* t = MNG_TOWER::H();
    if (t && t->_HP >= t->_HP_MAX)
        return refusal(tr("기지 체력이 가득 찼어요"), tr("회복은 체력이 줄었을 때 써요"), "ICON_HEART");
    return std::nullopt;
}

// Why the fever cannot start: it runs already, its gauge is not full, or no round is under way.
std::optional<NoticeTexts> why_no_fever() {
    const MNG_OBJECT* o = MNG_OBJECT::H();
    if (!o) return std::nullopt;
    if (o->_FEVER_STARTED)
        return refusal(tr("피버 진행 중"), tr("피버는 라운드마다 한 번 쓸 수 있어요"), "ICON_FEVER");
    if (o->_FEVER_COUNT < BALANCE::FEVER_COUNT)
        return refusal(tr("피버 게이지가 아직 차지 않았어요"),
                       trf("[FFC60B]{count} / {full}[-] 처치",
                           {{"count", o->_FEVER_COUNT}, {"full", BALANCE::FEVER_COUNT}}),
                       "ICON_FEVER");
    if (!o->_ROUND_STARTED || !(o->_CURRENT_KILL > 0))
        return refusal(tr("지금은 피버를 쓸 수 없어요"), tr("몬스터가 나오는 동안 쓸 수 있어요"),
                       "ICON_FEVER");
    return std::nullopt;
}

Button* round_button(Node& parent, const std::string& name, const std::string& sprite, Vec2 pos,
                     const std::string& caption, Button::Handler on_click) {
    Button* b = make_button(parent, name, sprite, pos, {94, 94}, "", 32, std::move(on_click));
    make_label(parent, name + "_CAPTION", caption, {pos.x, pos.y - 64}, {116, 30}, 22, kCaption,
               Font::NanumGothicBold);
    return b;
}

void build_bottom_controls(Node& ui) {
    Node* bar = make_node(ui, "HUD_BOTTOM");
    Sprite* back = make_sprite(*bar, "HUD_BAR", "HUD_BAR", {0, -500}, {720, 280});
    back->node().local_rotation.z = 180;
    constexpr float y = -428;
    Button* speed =
        round_button(*bar, "BUTTON_SPEED", "ICON_SPEED_X1", {-300, y}, tr("배속"), [](Node& pressed) {
            if (MNG_GAME* g = MNG_GAME::H())
                if (Sprite* s = pressed.get<Sprite>()) g->CHANGE_SPEED(*s);
        });
    // The factor in words on a chip at the button's upper right.
    Sprite* chip = make_sprite(speed->node(), "SPEED_CHIP", "HUD_BOX", {34, 34}, {50, 34});
    chip->node().add<SpeedFactorView>()->factor =
        make_label(chip->node(), "LABEL_SPEED", "x1", {0, 0}, {48, 32}, 26, kGold, Font::NanumSquareBold);
    // BUTTON_PAUSE and its caption are built after the pause popup (build_pause_button).
    Button* heal = round_button(*bar, "BUTTON_HEAL", "ICON_HEAL", {195, y}, tr("회복 15골드"), [](Node&) {
        if (MNG_TOWER* t = MNG_TOWER::H()) t->HEAL_TOWER();
    });
    make_refusable(*heal, why_no_heal);
    Button* fever = round_button(*bar, "BUTTON_FEVER", "ICON_FEVER", {300, y}, tr("피버"), [](Node&) {
        if (MNG_GAME* g = MNG_GAME::H()) g->START_FEVER();
    });
    make_refusable(*fever, why_no_fever);
    build_menu_button(*bar);
    // Beside the menu button: drawing is the most frequent action and needs no open menu.
    build_draw_button(*bar, {-175, -590});
}

void build_pause_button(Node& ui, MNG_OBJECT& o) {
    Button* b = make_button(ui, "BUTTON_PAUSE", "BUTTON_ROUND", {-195, -428}, {94, 94}, "", 32, [](Node&) {
        if (MNG_GAME* g = MNG_GAME::H()) g->SET_PAUSE();
    });
    o.SPRITE_PUASE = make_sprite(b->node(), "SPRITE_PUASE", "ICON_PAUSE", {0, 0}, {52, 52});
    o.SPRITE_PLAY = make_sprite(b->node(), "SPRITE_PLAY", "ICON_PLAY", {0, 0}, {52, 52});
    // Each icon carries its own caption, so the caption says what a press does: the pause toggle
    // shows one icon at a time.
    for (auto [icon, caption] :
         {std::pair{o.SPRITE_PUASE.get(), tr("일시정지")}, std::pair{o.SPRITE_PLAY.get(), tr("계속하기")}})
        make_label(icon->node(), "LABEL_CAPTION", caption, {0, -64}, {116, 30}, 22, kCaption,
                   Font::NanumGothicBold);
    o.SPRITE_PLAY->node().set_active(false);
}

// [SECTION] banner and popups

Node* build_round_banner(Node& ui) {
    // Over the base, clear of the notices' strip.
    Node* banner = make_node(ui, "POPUP_ROUND", {0, 0});
    make_sprite(*banner, "BANNER", "ROUND_BANNER", {0, 0}, {560, 130});
    RoundBannerView* view = banner->add<RoundBannerView>();
    view->round = make_label(*banner, "LABEL_ROUND", "", {0, 4}, {420, 80}, 54, kGold, Font::NanumSquareBold);
    // The blitz line under the banner, on a strip of its own.
    Node* blitz = make_node(*banner, "BLITZ", {0, -98});
    make_sprite(*blitz, "STRIP", "UI_PANEL", {0, 0}, {600, 70});
    make_label(*blitz, "LABEL_BLITZ", tr("블리츠! 빠른 몬스터 떼가 몰려옵니다"), {0, 0}, {560, 56}, 34,
               kBlitzRed, Font::NanumSquareBold);
    blitz->set_active(false);
    view->blitz = Ref<Node>(blitz);
    banner->set_active(false);
    return banner;
}

Node* build_pause_popup(Node& ui, MNG_OBJECT& o) {
    // The panel (y -330 .. 190) leaves the notices' strip above it and the pause button below it.
    Node* popup = make_node(ui, "POPUP_PAUSE");
    make_blocker(*popup, "DIM", kDim);
    make_sprite(*popup, "PANEL", "UI_PANEL", {0, -70}, {520, 520});
    make_label(*popup, "LABEL_TITLE", tr("일시 정지"), {0, 122}, {440, 66}, 44, kGold, Font::NanumSquareBold);
    make_button(*popup, "BUTTON_RESUME", "UI_BUTTON", {0, 32}, {320, 86}, tr("계속하기"), 34, [](Node&) {
        if (MNG_GAME* g = MNG_GAME::H()) g->SET_PAUSE();
    });
    Button* sound =
        make_button(*popup, "BUTTON_SOUND", "UI_BUTTON", {0, -64}, {320, 86}, tr("사운드 ON"), 34, [](Node&) {
            if (MNG_GAME* g = MNG_GAME::H()) g->SET_MUTE();
        });
    o.LABEL_SOUND = sound->node().find("LABEL")->get<Label>();
    add_sound_icon(sound->node(), {-128, 0}, 44);
    make_button(*popup, "BUTTON_RESTART", "UI_BUTTON", {0, -160}, {320, 86}, tr("다시 하기"), 34, [](Node&) {
        if (MNG_GAME* g = MNG_GAME::H()) g->REFRESH_GAME();
    });
    make_button(*popup, "BUTTON_LOBBY", "UI_BUTTON", {0, -256}, {320, 86}, tr("로비로"), 34, [](Node&) {
        if (MNG_GAME* g = MNG_GAME::H()) g->CHANGE_SCENE();
    });
    popup->set_active(false);
    return popup;
}

}  // namespace

void build_battle_scene(Node& root) {
    Managers m = build_managers(root);
    MNG_OBJECT& o = *m.object;

    Node* back = make_ui_root(root, "UI_BACKGROUND");
    make_sprite(*back, "BATTLE_BACKGROUND", "BATTLE_BACKGROUND", {0, 0}, {720, 1280});
    build_arena(root, o);

    Node* ui = make_ui_root(root);
    o.SPRITE_FEVER_EFFECT = make_sprite(*ui, "SPRITE_FEVER_EFFECT", "FEVER_EFFECT", {0, 0}, {720, 1280});
    o.SPRITE_FEVER_EFFECT->node().set_active(false);
    build_containers(*ui, o);
    build_top_hud(*ui, o, *m.tower);
    build_bottom_controls(*ui);
    m.popup->POPUP_ROUND = build_round_banner(*ui);
    m.popup->POPUP_PAUSE = build_pause_popup(*ui, o);
    build_pause_button(*ui, o);
    build_side_menu(*ui, *m.menu);
    build_popups(*ui, *m.popup, o);
    if (Node* arena = root.find("ARENA"))
        if (Node* menu_frame = ui->find("MENU_FRAME")) build_range_view(*arena, *menu_frame, *m.popup);
    if (Node* tutorial = m.popup->POPUP_TUTORIAL.get()) build_tutorial(*tutorial);
    build_notices(*ui, *m.popup);
}

void register_battle_scene(Engine& e) {
    e.register_scene(kBattleScene, build_battle_scene);
    register_battle_templates(e);
}

}  // namespace rimguard::scenes
