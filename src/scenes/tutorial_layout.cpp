// The tutorial's overlays in the battle scene, under POPUP_TUTORIAL (above the side menu and the
// other popups): one overlay "STEP_i" a step, the highlight of the base's hit points, and the
// text panel with the next button.
// - An overlay swallows every tap (a clear blocker over the whole screen), dims the screen around
//   the controls it explains, frames them, and for fourteen steps lays its button "BUTTON_STEP"
//   over the control. That button does what the control would do in the tour (draw a tower, open
//   the menu on a page, show or close the tower popup) and counts the step.
// - The panel moves with the step so that it never covers the framed control.
// - The bright areas are taken from the battle screen's own widgets, found by their paths, so the
//   frames follow the layout wherever it puts the controls.
// Pixels are the battle layout's logical pixels (origin at the centre, y up).
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "battle/mng_game.h"
#include "core/mng_enum.h"
#include "engine/engine.h"
#include "scenes/battle_pages.h"
#include "scenes/page_rows.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"
#include "ui/mng_menu.h"
#include "ui/mng_popup.h"
#include "ui/mng_tutorial.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

constexpr Color kDim = rgb(0x000000, 0.7f);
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

Rect around(Rect r) {
    return {r.centre, {r.size.x + 2 * kFrameMargin, r.size.y + 2 * kFrameMargin}};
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

// [SECTION] what the step buttons do besides counting the step

void draw_tower() {
    if (MNG_GAME* g = MNG_GAME::H()) g->CREATE_TOWER();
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
void show_first_tower() {
    if (MNG_POPUP* p = MNG_POPUP::H()) p->OPEN_POPUP_TOWER("0_FIREBALL");
}
void close_tower_popup() {
    if (MNG_POPUP* p = MNG_POPUP::H())
        if (Node* popup = p->POPUP_TOWER.get()) p->CLOSE_POPUP(*popup);
}

using Action = void (*)();

struct StepLook {
    std::vector<Spot> spots;  // what the step leaves bright and frames
    float panel_y;            // the text panel's centre
    Action action;            // besides counting the step, for the steps with a button
};

const std::array<StepLook, tutorial::kStepCount>& step_looks() {
    static const Spot draw = {"HUD_BOTTOM/BUTTON_CREATE_TOWER"}, menu = {"BUTTON_MENU"},
                      first_tower = {"MENU_TOWER/3_LABEL_NORMAL/CELLS/2_SELL_0"},
                      equip = {"POPUP_TOWER/BUTTON_EQUIP"}, merge = {"POPUP_TOWER/BUTTON_MERGE"},
                      upgrade_tab = {"2_ICON_UPGADE"}, normal_upgrade = {"MENU_UPGRADE/3_LABEL_NORMAL"},
                      shop_tab = {"2_ICON_SHOP"}, mission_tab = {"2_ICON_ACHIEVEMENT"},
                      menu_back = {"BUTTON_BACK"}, heal = {"BUTTON_HEAL", "BUTTON_HEAL_CAPTION"},
                      hp = {"HUD_TOP/BOX_HP"}, fever = {"BUTTON_FEVER", "BUTTON_FEVER_CAPTION"},
                      fever_gauge = {"HUD_TOP/SPRITE_FEVER_BACK", "HUD_TOP/ICON_FEVER_GAUGE"},
                      monsters = {"HUD_TOP/BOX_MONSTER"}, speed = {"BUTTON_SPEED", "BUTTON_SPEED_CAPTION"},
                      pause = {"BUTTON_PAUSE", "BUTTON_PAUSE/SPRITE_PUASE/LABEL_CAPTION"};
    static const std::array<StepLook, tutorial::kStepCount> looks = {{
        {{draw}, -150, draw_tower},
        {{menu}, -150, open_tower_page},
        {{first_tower}, -150, show_first_tower},
        {{equip}, -510, close_tower_popup},
        {{first_tower}, -150, show_first_tower},
        {{merge}, -510, close_tower_popup},
        {{upgrade_tab}, -300, open_upgrade_page},
        {{normal_upgrade}, -150, nullptr},
        {{shop_tab}, -300, open_shop_page},
        {{mission_tab}, -300, open_mission_page},
        {{menu_back}, 300, close_menu},
        {{heal, hp}, 0, nullptr},
        {{heal}, 0, nullptr},
        {{fever, fever_gauge}, 0, nullptr},
        {{fever_gauge}, 0, nullptr},
        {{monsters}, 0, nullptr},
        {{speed}, 0, nullptr},
        {{pause}, 0, nullptr},
        {{}, 0, nullptr},  // the end button, the tutorial's own
    }};
    return looks;
}

// The rectangle of the widget on the node at `path` (looked for in the whole scene being built,
// hidden nodes included), in the overlay's pixels; none when there is no such widget.
std::optional<Rect> rect_of(Node& overlay_parent, const char* path) {
    Node* top = &overlay_parent;
    while (top->parent()) top = top->parent();
    Node* n = find_path(*top, path, false);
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
                            {from - x, hi - lo}, kDim);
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
        Button* b =
            make_button(*overlay, "BUTTON_STEP", over_control ? "" : "UI_BUTTON", target.centre, target.size,
                        over_control ? "" : (own_button ? "완료" : "다음"), 36, step_handler(look.action));
        if (over_control) b->node().get<Sprite>()->color = kClear;
        tutorial.step_buttons.push_back(b);
    }
    overlay->set_active(false);
    return overlay;
}

// Keeps the text panel clear of the control of the step on show.
class TutorialPanelView : public Component {
  public:
    void update() override {
        MNG_TUTORIAL* t = MNG_TUTORIAL::H();
        if (!t) return;
        const int step = std::clamp(t->_TUTORIAL_STATE, 0, tutorial::kLastStep);
        node().local_position.y = step_looks()[step].panel_y;
    }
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
    panel->add<TutorialPanelView>();
    make_sprite(*panel, "BACK", "UI_PANEL", {0, 0}, kPanelSize);
    make_label(*panel, "LABEL_TITLE", "튜토리얼", {0, 88}, {300, 40}, 28, kGold, Font::NanumSquareBold);
    Label* text = make_label(*panel, "LABEL_TEXT", "", {0, 8}, {630, 124}, 30, kCream, Font::NanumGothicBold);
    tutorial->_FULL_TEXT = text;
    Button* next =
        make_button(*panel, "BUTTON_NEXT", "UI_BUTTON", {212, -74}, {170, 54}, "다음", 30, [](Node&) {
            if (MNG_TUTORIAL* t = MNG_TUTORIAL::H()) t->CTRL_STEP();
        });
    next->node().set_active(false);
    tutorial->_BUTTON_NEXT = &next->node();
}

}  // namespace rimguard::scenes
