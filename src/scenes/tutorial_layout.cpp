// The tutorial's overlays in the battle scene, under POPUP_TUTORIAL (above the side menu and the
// other popups): one overlay "STEP_i" a step, the highlight of the base's hit points, and the
// text panel with the next button.
// - An overlay swallows every tap (a clear blocker over the whole screen), dims the screen around
//   the controls it explains, frames them, and for fourteen steps lays its button "BUTTON_STEP"
//   over the control. That button does what the control does (draw a tower, open the menu on a
//   page, open the tower popup of a cell, equip, merge, upgrade, heal, start the fever) and counts
//   the step.
// - The tour is staged so that every control can do what its text says: it draws a FIREBALL, gives
//   the copies that make three for the merge (which yields a MAGIC tower), the gold that the draw,
//   the upgrade and the heal cost, hurts the base before the heal step, and shows the monster
//   counter's info panels while it explains them. The countdown box reads "--:--" meanwhile (no
//   round begins during the tour).
// - The panel moves with the step so that it never covers the framed control.
// - The bright areas are taken from the battle screen's own widgets, found by their paths, so the
//   frames follow the layout wherever it puts the controls; every frame lies inside the screen.
// Pixels are the battle layout's logical pixels (origin at the centre, y up).
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "platform/i18n.h"
#include "scenes/battle_pages.h"
#include "scenes/page_rows.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"
#include "ui/mng_tutorial.h"
#include "upgrades/tower_upgrade.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr Color kFrame = rgb(0xFFC60B);
constexpr Color kHpFrame = rgb(0xFF5A4A);
constexpr Color kClear = rgb(0x000000, 0.0f);
constexpr float kScreenW = 720, kScreenH = 1280;
constexpr float kFrameMargin = 8, kFrameWidth = 5;
constexpr Vec2 kPanelSize{680, 250};
constexpr Vec2 kEndButtonPos{0, -190};

struct Rect {
    Vec2 centre, size;
    float left() const { return centre.x - size.x / 2; }
    float right() const { return centre.x + size.x / 2; }
    float bottom() const { return centre.y - size.y / 2; }
    float top() const { return centre.y + size.y / 2; }
};

// The rectangle grown by the frame's margin, and kept inside the screen so that its frame shows whole.
Rect around(Rect r) {
    const float l = std::max(r.left() - kFrameMargin, -kScreenW / 2);
    const float rt = std::min(r.right() + kFrameMargin, kScreenW / 2);
    const float lo = std::max(r.bottom() - kFrameMargin, -kScreenH / 2);
    const float hi = std::min(r.top() + kFrameMargin, kScreenH / 2);
    return {{(l + rt) / 2, (lo + hi) / 2}, {rt - l, hi - lo}};
}

Rect bounds(Rect a, Rect b) {
    const float l = std::min(a.left(), b.left()), r = std::max(a.right(), b.right());
    const float lo = std::min(a.bottom(), b.bottom()), hi = std::max(a.top(), b.top());
    return {{(l + r) / 2, (lo + hi) / 2}, {r - l, hi - lo}};
}

// One bright, framed area of a step: the widgets of these nodes of the battle screen (paths as
// the scripts give them), taken together. The first node of a step's first area is its control.
using Spot = std::vector<const char*>;

constexpr Rect kEndButton{kEndButtonPos, {240, 84}};  // step 18's own button, under the panel

// [SECTION] what the step buttons do besides counting the step: what their controls do

constexpr const char* kFirstTowerCell = "MENU_TOWER/3_LABEL_NORMAL/CELLS/2_SELL_0";
constexpr const char* kNormalUpgradeRow = "MENU_UPGRADE/3_LABEL_NORMAL";

// The node at `path` in the scene that holds `inside`, hidden nodes included.
Node* scene_node_from(Node& inside, const char* path) {
    Node* top = &inside;
    while (top->parent()) top = top->parent();
    return find_path(*top, path, false);
}
Node* scene_node(const char* path) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    return o ? scene_node_from(o->node(), path) : nullptr;
}

// The tour's draw gives the first NORMAL tower (the FIREBALL), the one the next steps show.
void draw_tower() {
    if (MNG_GAME* g = MNG_GAME::H()) {
        g->STAGE_DRAW(0);
        g->CREATE_TOWER();
    }
}
void open_page(int page) {
    if (MNG_MENU* m = MNG_MENU::H()) {
        m->STATE_MENU = page;
        m->OPEN_MENU();
    }
}
void open_tower_page() {
    open_page(UI::MENU_TOWER);
}
void open_upgrade_page() {
    open_page(UI::MENU_UPGRADE);
}
void open_shop_page() {
    open_page(UI::MENU_SHOP);
}
void open_mission_page() {
    open_page(UI::MENU_MISSION);
}
void close_menu() {
    if (MNG_MENU* m = MNG_MENU::H()) m->CLOSE_MENU();
}
void tap_first_tower() {
    MNG_GAME* g = MNG_GAME::H();
    if (Node* cell = scene_node(kFirstTowerCell); g && cell) g->EQUIP_TOWER(*cell);
}
void equip_tower() {
    if (MNG_GAME* g = MNG_GAME::H()) g->EQUIP_TOWER_BUTTON();
}
void merge_tower() {
    if (MNG_GAME* g = MNG_GAME::H()) g->MERGE_TOWER();
}
void upgrade_normal() {
    TOWER_UPGRADE* u = TOWER_UPGRADE::H();
    if (Node* row = scene_node(kNormalUpgradeRow); u && row) u->UPGRADE(*row);
}
void heal_base() {
    if (MNG_TOWER* t = MNG_TOWER::H()) t->HEAL_TOWER();
}
// No round runs during the tour, and the fever starts only in a running round with monsters left:
// the press starts it as in such a round, which the tour then leaves again.
void start_fever() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_GAME* g = MNG_GAME::H();
    if (!o || !g) return;
    const bool started = o->_ROUND_STARTED;
    const int32_t kills = o->_CURRENT_KILL;
    o->_ROUND_STARTED = true;
    o->_CURRENT_KILL = std::max(kills, 1);
    g->START_FEVER();
    o->_ROUND_STARTED = started;
    o->_CURRENT_KILL = kills;
}

// [SECTION] what the tour sets up as a step begins

void give_gold_up_to(int32_t gold) {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_GAME* g = MNG_GAME::H();
    if (o && g && o->_MONEY < gold) g->SET_MONEY(gold);
}

// Copies of the FIREBALL, in the inventory and the slots together, up to the three a merge takes.
void give_merge_copies() {
    MNG_OBJECT* o = MNG_OBJECT::H();
    MNG_TOWER* t = MNG_TOWER::H();
    MNG_GAME* g = MNG_GAME::H();
    if (!o || !t || !g) return;
    int32_t have = o->NORMAL_TOWER[0];
    for (const std::string& slot : t->EQUIP_TOWER) have += slot == tower_id(RATE::NORMAL, 0);
    if (have < LENGTH::QUANTITY_MERGE) o->NORMAL_TOWER[0] += LENGTH::QUANTITY_MERGE - have;
    g->SET_TOWER();
}

// The heal step's base has a third of its hit points left, and the gold for a heal in hand.
constexpr float kHurtShare = 0.3f;

void hurt_base() {
    if (MNG_TOWER* t = MNG_TOWER::H()) {
        t->_HP = std::min(t->_HP, std::round(t->_HP_MAX * kHurtShare));
        t->SET_TOWER_HP();
    }
    give_gold_up_to(PRICE::HEAL + 1);  // a heal needs one gold more than its price in hand
}

void stage_step(int step) {
    switch (step) {
        case 0:
            give_gold_up_to(PRICE::TOWER);
            break;
        case 4:
            give_merge_copies();
            break;
        case 7:
            if (TOWER_UPGRADE* u = TOWER_UPGRADE::H()) give_gold_up_to(u->_PRICE_NORMAL);
            break;
        case 11:
            hurt_base();
            break;
        case 13:
            if (MNG_OBJECT* o = MNG_OBJECT::H()) o->_FEVER_COUNT = BALANCE::FEVER_COUNT;
            break;
        case 15:
            if (MNG_GAME* g = MNG_GAME::H()) g->SHOW_INFO();
            break;
        case 16:  // the info panels have been explained: off they go
            if (MNG_OBJECT* o = MNG_OBJECT::H(); o && o->PARENT_INFO)
                for (size_t i = 1; i < o->PARENT_INFO->child_count(); ++i)
                    engine::eng().destroy(o->PARENT_INFO->child(i));
            break;
        default:
            break;
    }
}

using Action = void (*)();

struct StepLook {
    std::vector<Spot> spots;       // what the step leaves bright and frames
    float panel_y;                 // the text panel's centre
    Action action;                 // besides counting the step, for the steps with a button
    std::vector<Rect> areas = {};  // further bright areas that no widget of the built scene covers
};

// The info panels a tap on the monster counter shows, in the arena's right half (the containers'
// layout of the battle scene: PARENT_INFO at (86, 230), the panels 150 to its right).
const std::vector<Rect> kInfoPanels = {{{236, 55}, {240, 184}}, {{236, -193}, {240, 184}}};

const std::array<StepLook, tutorial::kStepCount>& step_looks() {
    static const Spot draw = {"HUD_BOTTOM/BUTTON_CREATE_TOWER"}, menu = {"BUTTON_MENU"},
                      first_tower = {kFirstTowerCell}, equip = {"POPUP_TOWER/BUTTON_EQUIP"},
                      merge = {"POPUP_TOWER/BUTTON_MERGE"}, upgrade_tab = {"2_ICON_UPGADE"},
                      normal_upgrade = {kNormalUpgradeRow},
                      merged_row = {"MENU_TOWER/3_LABEL_MAGIC/CELLS/2_SELL_0",
                                    "MENU_TOWER/3_LABEL_MAGIC/CELLS/2_SELL_5"},
                      shop_tab = {"2_ICON_SHOP"}, mission_tab = {"2_ICON_ACHIEVEMENT"},
                      menu_back = {"BUTTON_BACK"}, heal = {"BUTTON_HEAL", "BUTTON_HEAL_CAPTION"},
                      hp = {"HUD_TOP/BOX_HP"}, fever = {"BUTTON_FEVER", "BUTTON_FEVER_CAPTION"},
                      fever_gauge = {"HUD_TOP/SPRITE_FEVER_BACK", "HUD_TOP/ICON_FEVER_GAUGE"},
                      monsters = {"HUD_TOP/BOX_MONSTER"}, speed = {"BUTTON_SPEED", "BUTTON_SPEED_CAPTION"},
                      pause = {"BUTTON_PAUSE", "BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION"};
    static const std::array<StepLook, tutorial::kStepCount> looks = {{
        {{draw}, -150, draw_tower},
        {{menu}, -150, open_tower_page},
        {{first_tower}, -250, tap_first_tower},
        {{equip}, -510, equip_tower},
        {{first_tower}, -250, tap_first_tower},
        {{merge}, -510, merge_tower},
        {{upgrade_tab, merged_row}, -300, open_upgrade_page},
        {{normal_upgrade}, -150, upgrade_normal},
        {{shop_tab}, -300, open_shop_page},
        {{mission_tab}, -300, open_mission_page},
        {{menu_back}, 300, close_menu},
        {{heal, hp}, 0, heal_base},
        {{heal, hp}, 0, nullptr},
        {{fever, fever_gauge}, 0, start_fever},
        {{fever_gauge}, 0, nullptr},
        {{monsters}, -450, nullptr, kInfoPanels},
        {{speed}, 0, nullptr},
        {{pause}, 0, nullptr},
        {{}, 0, nullptr},  // the end button, the tutorial's own
    }};
    return looks;
}

// The rectangle of the widget on the node at `path` (looked for in the whole scene being built,
// hidden nodes included), in the overlay's pixels; none when there is no such widget.
std::optional<Rect> rect_of(Node& overlay_parent, const char* path) {
    Node* n = scene_node_from(overlay_parent, path);
    const Widget* w = n ? n->get<Widget>() : nullptr;
    if (!w) {
        log(std::string("tutorial: no control ") + path + " on the battle screen");
        return std::nullopt;
    }
    const Affine2 to_local = overlay_parent.world_matrix().inverse() * n->world_matrix();
    const Vec2 lo = w->rect_min(), hi = lo + w->size;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 c : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) {
        const Vec2 p = to_local.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect{{(x0 + x1) / 2, (y0 + y1) / 2}, {x1 - x0, y1 - y0}};
}

std::optional<Rect> rect_of(Node& overlay_parent, const Spot& spot) {
    std::optional<Rect> all;
    for (const char* path : spot)
        if (std::optional<Rect> r = rect_of(overlay_parent, path)) all = all ? bounds(*all, *r) : *r;
    return all;
}

// [SECTION] overlay pieces

// Dim sprites covering the screen except the holes: the screen is cut into bands at every hole's
// top and bottom, and each band is filled between the holes that cross it.
void dim_around(Node& overlay, const std::vector<Rect>& holes) {
    std::vector<float> ys = {-kScreenH / 2, kScreenH / 2};
    for (const Rect& h : holes) {
        ys.push_back(std::clamp(h.bottom(), -kScreenH / 2, kScreenH / 2));
        ys.push_back(std::clamp(h.top(), -kScreenH / 2, kScreenH / 2));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    int piece = 0;
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const float lo = ys[b], hi = ys[b + 1], mid = (lo + hi) / 2;
        std::vector<std::pair<float, float>> gaps;  // holes crossing the band, left to right
        for (const Rect& h : holes)
            if (h.bottom() <= mid && mid <= h.top()) gaps.emplace_back(h.left(), h.right());
        std::sort(gaps.begin(), gaps.end());
        float x = -kScreenW / 2;
        gaps.emplace_back(kScreenW / 2, kScreenW / 2);
        for (const auto& [from, to] : gaps) {
            if (from > x)
                make_sprite(overlay, "DIM_" + std::to_string(piece++), "", {(x + from) / 2, mid},
                            {from - x, hi - lo}, kDimSpotlight);
            x = std::max(x, to);
        }
    }
}

// A frame of four edges around a rectangle.
Node* make_frame(Node& parent, const std::string& name, Rect r, Color color) {
    Node* frame = make_node(parent, name, r.centre);
    const float w = r.size.x, h = r.size.y, t = kFrameWidth;
    make_sprite(*frame, "TOP", "", {0, h / 2 - t / 2}, {w, t}, color);
    make_sprite(*frame, "BOTTOM", "", {0, -h / 2 + t / 2}, {w, t}, color);
    make_sprite(*frame, "LEFT", "", {-w / 2 + t / 2, 0}, {t, h}, color);
    make_sprite(*frame, "RIGHT", "", {w / 2 - t / 2, 0}, {t, h}, color);
    return frame;
}

Button::Handler step_handler(Action action) {
    return [action](Node&) {
        MNG_TUTORIAL* t = MNG_TUTORIAL::H();
        if (!t) return;
        const int before = t->_TUTORIAL_STATE;
        t->CTRL_STEP();
        if (action && t->_TUTORIAL_STATE != before) action();  // only a press that counted
    };
}

Node* build_step(Node& popup, int step, MNG_TUTORIAL& tutorial) {
    const StepLook& look = step_looks()[step];
    const bool own_button = step == tutorial::kLastStep;
    std::vector<Rect> holes;
    for (const Spot& spot : look.spots)
        if (std::optional<Rect> r = rect_of(popup, spot)) holes.push_back(around(*r));
    for (const Rect& r : look.areas) holes.push_back(around(r));
    if (own_button) holes.push_back(around(kEndButton));

    Node* overlay = make_node(popup, "STEP_" + std::to_string(step));
    make_blocker(*overlay, "BLOCK", kClear);
    dim_around(*overlay, holes);
    for (size_t i = 0; i < holes.size(); ++i)
        make_frame(*overlay, "FRAME_" + std::to_string(i), holes[i], kFrame);
    if (!tutorial::answered_by_next(step)) {
        // The button lies over the step's control, clear. Step 18 has its own; so has a step whose
        // control the layout lost (where the panel's next button would be), so the tour goes on.
        Rect target = own_button ? kEndButton : Rect{{212, look.panel_y - 74}, {170, 54}};
        bool over_control = false;
        if (!own_button && !look.spots.empty())
            if (std::optional<Rect> r = rect_of(popup, look.spots[0][0])) target = *r, over_control = true;
        Button* b = make_button(*overlay, "BUTTON_STEP", over_control ? "" : "UI_BUTTON", target.centre,
                                target.size, over_control ? "" : (own_button ? tr("완료") : tr("다음")), 36,
                                step_handler(look.action));
        if (over_control) b->node().get<Sprite>()->color = kClear;
        tutorial.step_buttons.push_back(b);
    }
    overlay->set_active(false);
    return overlay;
}

// Keeps the text panel clear of the control of the step on show, and sets up each step of the
// tour as it begins. While the tour runs the countdown box shows "--:--" in place of the held
// countdown, and a fever started in it stays in sight (the held countdown's ticks would hide it).
class TutorialPanelView : public Component {
  public:
    Ref<Node> held_timer;

    void update() override {
        MNG_TUTORIAL* t = MNG_TUTORIAL::H();
        if (!t) return;
        const int step = std::clamp(t->_TUTORIAL_STATE, 0, tutorial::kLastStep);
        node().local_position.y = step_looks()[step].panel_y;
        if (step != staged_) {
            staged_ = step;
            stage_step(step);
        }
        MNG_OBJECT* o = MNG_OBJECT::H();
        if (!o) return;
        if (Label* timer = o->LABEL_TIMER.get()) timer->node().set_active(false);
        if (Node* held = held_timer.get()) held->set_active(true);
        if (Sprite* fever = o->SPRITE_FEVER_EFFECT.get(); fever && o->_FEVER_STARTED)
            fever->node().set_active(true);
    }

  private:
    int staged_ = -1;
};

}  // namespace

void build_tutorial(Node& popup) {
    MNG_TUTORIAL* tutorial = find_scene_manager<MNG_TUTORIAL>(popup);
    if (!tutorial) return;
    for (int i = 0; i < tutorial::kStepCount; ++i) tutorial->_STEP[i] = build_step(popup, i, *tutorial);

    const Rect hp_box = rect_of(popup, "HUD_TOP/BOX_HP").value_or(Rect{{0, 0}, {0, 0}});
    Node* hp = make_frame(popup, "HP_HIGHLIGHT", around(around(hp_box)), kHpFrame);
    hp->set_active(false);
    tutorial->_HP = hp;

    Node* panel = make_node(popup, "PANEL");
    auto* panel_view = panel->add<TutorialPanelView>();
    // The countdown box's text while the tour holds the countdown: beside the hidden LABEL_TIMER.
    if (Node* timer = scene_node_from(popup, "HUD_TOP/LABEL_TIMER"); timer && timer->parent()) {
        const Label* shown = timer->get<Label>();
        Label* held = make_label(*timer->parent(), "LABEL_TIMER_HELD", "--:--",
                                 {timer->local_position.x, timer->local_position.y}, shown->size,
                                 shown->font_size, shown->color, shown->font);
        held->node().set_active(false);
        panel_view->held_timer = &held->node();
    }
    make_sprite(*panel, "BACK", "UI_PANEL", {0, 0}, kPanelSize);
    make_label(*panel, "LABEL_TITLE", tr("튜토리얼"), {0, 88}, {300, 40}, 28, kGold, Font::NanumSquareBold);
    Label* text = make_label(*panel, "LABEL_TEXT", "", {0, 8}, {630, 124}, 30, kCream, Font::NanumGothicBold);
    tutorial->_FULL_TEXT = text;
    Button* next =
        make_button(*panel, "BUTTON_NEXT", "UI_BUTTON", {212, -74}, {170, 54}, tr("다음"), 30, [](Node&) {
            if (MNG_TUTORIAL* t = MNG_TUTORIAL::H()) t->CTRL_STEP();
        });
    next->node().set_active(false);
    tutorial->_BUTTON_NEXT = &next->node();
}

}  // namespace rimguard::scenes
