// The tutorial's overlays in the battle scene, under POPUP_TUTORIAL (above the side menu and the
// other popups): one overlay "STEP_i" a step, the highlight of the base's hit points, and the
// text panel with the next button.
// - An overlay swallows every tap (a clear blocker over the whole screen), dims the screen around
//   the controls it explains, frames them, and for fourteen steps lays its button "BUTTON_STEP"
//   over the control. That button does what the control would do in the tour (draw a tower, open
//   the menu on a page, show or close the tower popup) and counts the step.
// - The panel moves with the step so that it never covers the framed control.
// Positions are the battle layout's, in logical pixels (origin at the centre, y up).
#include <algorithm>
#include <array>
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

Rect around(Rect r) { return {r.centre, {r.size.x + 2 * kFrameMargin, r.size.y + 2 * kFrameMargin}}; }

// The controls the steps explain (their rectangles on the battle screen).
constexpr Rect kDrawButton{{-175, -590}, {300, 84}};
constexpr Rect kMenuButton{{175, -590}, {300, 84}};
constexpr Rect kFirstTower{{-195, 168}, {92, 92}};
constexpr Rect kEquipButton{{-190, -230}, {170, 90}};
constexpr Rect kMergeButton{{0, -230}, {170, 90}};
constexpr Rect kUpgradeTab{{-144, -584}, {136, 104}};
constexpr Rect kNormalUpgrade{{0, 376}, {640, 100}};
constexpr Rect kShopTab{{0, -584}, {136, 104}};
constexpr Rect kMissionTab{{144, -584}, {136, 104}};
constexpr Rect kMenuBack{{310, 595}, {76, 76}};
constexpr Rect kHealButton{{195, -438}, {116, 124}};  // with its caption
constexpr Rect kHpBox{{-235, 432}, {226, 62}};
constexpr Rect kFeverButton{{300, -438}, {116, 124}};
constexpr Rect kFeverGauge{{228, 432}, {226, 44}};  // with its icon
constexpr Rect kMonsterBox{{235, 516}, {226, 72}};
constexpr Rect kSpeedButton{{-300, -438}, {116, 124}};
constexpr Rect kPauseButton{{-195, -438}, {116, 124}};
constexpr Rect kEndButton{kEndButtonPos, {240, 84}};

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
void open_tower_page() { open_page(UI::MENU_TOWER); }
void open_upgrade_page() { open_page(UI::MENU_UPGRADE); }
void open_shop_page() { open_page(UI::MENU_SHOP); }
void open_mission_page() { open_page(UI::MENU_MISSION); }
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
    std::vector<Rect> shown;  // the controls left bright and framed; the first takes the press
    float panel_y;            // the text panel's centre
    Action action;            // besides counting the step, for the steps with a button
};

const std::array<StepLook, tutorial::kStepCount>& step_looks() {
    static const std::array<StepLook, tutorial::kStepCount> looks = {{
        {{kDrawButton}, -150, draw_tower},
        {{kMenuButton}, -150, open_tower_page},
        {{kFirstTower}, -150, show_first_tower},
        {{kEquipButton}, 505, close_tower_popup},
        {{kFirstTower}, -150, show_first_tower},
        {{kMergeButton}, 505, close_tower_popup},
        {{kUpgradeTab}, -300, open_upgrade_page},
        {{kNormalUpgrade}, -150, nullptr},
        {{kShopTab}, -300, open_shop_page},
        {{kMissionTab}, -300, open_mission_page},
        {{kMenuBack}, 300, close_menu},
        {{kHealButton, kHpBox}, 0, nullptr},
        {{kHealButton}, 0, nullptr},
        {{kFeverButton, kFeverGauge}, 0, nullptr},
        {{kFeverGauge}, 0, nullptr},
        {{kMonsterBox}, 0, nullptr},
        {{kSpeedButton}, 0, nullptr},
        {{kPauseButton}, 0, nullptr},
        {{kEndButton}, 0, nullptr},
    }};
    return looks;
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
                make_sprite(overlay, "DIM_" + std::to_string(piece++), "", {(x + from) / 2, mid}, {from - x, hi - lo},
                            kDim);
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
    Node* overlay = make_node(popup, "STEP_" + std::to_string(step));
    make_blocker(*overlay, "BLOCK", kClear);
    std::vector<Rect> holes;
    for (const Rect& r : look.shown) holes.push_back(around(r));
    dim_around(*overlay, holes);
    for (size_t i = 0; i < holes.size(); ++i)
        make_frame(*overlay, "FRAME_" + std::to_string(i), holes[i], kFrame);
    if (!tutorial::answered_by_next(step)) {
        const Rect& target = look.shown.front();
        const bool own_face = step == tutorial::kLastStep;  // the end button is the tutorial's own
        Button* b = make_button(*overlay, "BUTTON_STEP", own_face ? "UI_BUTTON" : "", target.centre, target.size,
                                own_face ? "완료" : "", 36, step_handler(look.action));
        if (!own_face) b->node().get<Sprite>()->color = kClear;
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

    Node* hp = make_frame(popup, "HP_HIGHLIGHT", around(around(kHpBox)), kHpFrame);
    hp->set_active(false);
    tutorial->_HP = hp;

    Node* panel = make_node(popup, "PANEL");
    panel->add<TutorialPanelView>();
    make_sprite(*panel, "BACK", "UI_PANEL", {0, 0}, kPanelSize);
    Label* text = make_label(*panel, "LABEL_TEXT", "", {0, 28}, {630, 150}, 30, kCream, Font::NanumGothicBold);
    tutorial->_FULL_TEXT = text;
    Button* next = make_button(*panel, "BUTTON_NEXT", "UI_BUTTON", {220, -80}, {180, 64}, "다음", 32, [](Node&) {
        if (MNG_TUTORIAL* t = MNG_TUTORIAL::H()) t->CTRL_STEP();
    });
    next->node().set_active(false);
    tutorial->_BUTTON_NEXT = &next->node();
}

}  // namespace rimguard::scenes
