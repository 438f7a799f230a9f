// The layout of the lobby "2_MAIN" (portrait, 720 x 1280 logical pixels, origin at the centre,
// y up) and the wiring of its managers and controls.
// - Main screen, top to bottom: the ticket and diamond counters (y 600), the player card
//   (y 470), the ten level milestones (y 380 .. 150, press and hold for the bonuses), the nine
//   mode buttons (y 120 .. -400) and the six lobby buttons (y -530).
// - Above it, in draw order: the shop, relic, ability and settings popups, the percentage popup,
//   then the panels (start panel, tutorial prompt, saved-game prompt, purchase prompt, relic
//   reveal and result), the notices, the rating request and the quit confirmation on top. The
//   saved-game question lies over the tutorial prompt: it is answered before any battle starts.
// - Every popup and panel dims the screen with a blocker of its own, so only its controls take taps.
#include "scenes/lobby_scene.h"

#include <array>
#include <functional>
#include <string>

#include "core/mng_enum.h"
#include "core/mng_exp.h"
#include "core/mng_relic.h"
#include "core/number_text.h"
#include "core/tower_table.h"
#include "engine/engine.h"
#include "engine/ui/animated_sprite.h"
#include "lobby/mng_main.h"
#include "lobby/mng_shop.h"
#include "platform/i18n.h"
#include "scenes/damage_numbers_switch.h"
#include "scenes/palette.h"
#include "scenes/popup_report.h"
#include "scenes/scene_flow.h"
#include "scenes/ui_build.h"
#include "services/context.h"
#include "services/service_screens.h"

using namespace engine;

namespace rimguard::scenes {

namespace {

// Dark text for light faces such as the gold buttons, product boards and milestone boards. Every
// label here that takes this colour also has its outline turned off, so do the same for a new one.
constexpr Color kInk = rgb(0x2A1F14);
constexpr Color kWarning = rgb(0xFF5A4A);
// The second argument is the opacity: at 0.72 an unowned relic still shows faintly through its
// cover, and at 0.68 a locked mode does through kLockCover.
constexpr Color kCover = rgb(0x0B0810, 0.72f);
constexpr Color kLockCover = rgb(0x0B0810, 0.68f);
constexpr Color kTabIdle = rgb(0x3A2F47);
constexpr Color kTabOn = rgb(0xA8781E);

// A handler that runs an MNG_MAIN operation on the pressed node.
Button::Handler on_main(void (MNG_MAIN::*action)(Node&)) {
    // The manager is looked up at the press and not captured at build time, so a press while there
    // is no MNG_MAIN does nothing.
    return [action](Node& pressed) {
        if (MNG_MAIN* m = MNG_MAIN::H()) (m->*action)(pressed);
    };
}
// The overload for operations that need no node. The type of the member pointer picks between the
// two, so call sites look alike; an operation that existed in both forms would make
// `on_main(&MNG_MAIN::X)` ambiguous.
Button::Handler on_main(void (MNG_MAIN::*action)()) {
    return [action](Node&) {
        if (MNG_MAIN* m = MNG_MAIN::H()) (m->*action)();
    };
}
Button::Handler on_shop(void (MNG_SHOP::*action)(Node&)) {
    return [action](Node& pressed) {
        if (MNG_SHOP* s = MNG_SHOP::H()) (s->*action)(pressed);
    };
}
// Closes the panel or popup that holds the button.
Button::Handler close_this(Node& panel) {
    // The handler keeps a Ref, not the reference it was given, and tests it at the tap: if the
    // panel or the manager can no longer be reached, the tap does nothing.
    Ref<Node> target(&panel);
    return [target](Node&) {
        if (Node* n = target.get())
            if (MNG_MAIN* m = MNG_MAIN::H()) m->CLOSE_POPUP(*n);
    };
}

Label* text(Node& parent, const std::string& name, const std::string& t, Vec2 pos, Vec2 box, int size,
            Color color = kCream, Font font = Font::NanumSquareBold, Align align = Align::Center) {
    // make_label plus an alignment. The label is returned so that callers can keep it in a
    // manager's field or switch its outline off in the same statement.
    Label* l = make_label(parent, name, t, pos, box, size, color, font);
    l->align = align;
    return l;
}

// A hidden panel: a blocker over the whole screen and a framed panel of `size`.
Node* panel(Node& ui, const std::string& name, Vec2 size, const std::string& sprite = "UI_PANEL") {
    // The blocker is made before the frame, and callers add their content after both, which gives
    // the draw order dim, frame, content. The panel starts inactive, so whatever a builder adds
    // stays hidden until the panel is activated.
    Node* p = make_node(ui, name);
    make_blocker(*p, "DIM", kDim);
    make_sprite(*p, "PANEL", sprite, {0, 0}, size);
    p->set_active(false);
    return p;
}

Button* gold_button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& caption,
                    Button::Handler h, int font = 34) {
    Button* b = make_button(parent, name, "UI_BUTTON", pos, size, caption, font, std::move(h));
    // The label is looked up and tested, so a button without a "LABEL" child is left as it was
    // made. The sound and language buttons pass an empty caption and bring a label of their own,
    // which they must recolour themselves.
    if (Node* n = b->node().find("LABEL")) {  // dark ink on the gold face
        Label* l = n->get<Label>();
        l->color = kInk;
        l->outline = false;
    }
    return b;
}

Button* close_button(Node& parent, Vec2 pos, Button::Handler h) {
    return make_button(parent, "BUTTON_CLOSE", "ICON_CLOSE", pos, {64, 64}, "", 32, std::move(h));
}

// A notice: a short panel with one line (or two) and an OK button.
Node* notice(Node& ui, const std::string& name, const std::string& title, const std::string& body) {
    // The body box is 90 high for text of size 30, which leaves room for the two-line bodies. The
    // OK button does nothing but close this notice, so a message that needs an answer belongs in
    // prompt() instead.
    Node* p = panel(ui, name, {560, 320}, "NOTICE_PANEL");
    text(*p, "LABEL_TITLE", title, {0, 95}, {500, 56}, 38, kGold);
    text(*p, "LABEL_NOTICE", body, {0, 15}, {500, 90}, 30, kCream, Font::NanumGothicBold);
    gold_button(*p, "BUTTON_OK", {0, -95}, {220, 84}, tr("확인"), close_this(*p));
    return p;
}

// A yes/no prompt: the two buttons side by side.
Node* prompt(Node& ui, const std::string& name, const std::string& title, const std::string& body,
             const std::string& yes_name, const std::string& yes, const std::string& no_name,
             const std::string& no, Button::Handler on_yes, Button::Handler on_no) {
    // The caller names both buttons because several prompts give the two the same operation: such
    // an operation can tell yes from no only by the node that was pressed. The handlers do the
    // closing too; nothing here hides the prompt after an answer.
    Node* p = panel(ui, name, {600, 380}, "NOTICE_PANEL");
    text(*p, "LABEL_TITLE", title, {0, 125}, {540, 56}, 40, kGold);
    text(*p, "LABEL_NOTICE", body, {0, 35}, {540, 100}, 30, kCream, Font::NanumGothicBold);
    gold_button(*p, yes_name, {-135, -110}, {240, 88}, yes, std::move(on_yes));
    make_button(*p, no_name, "UI_BUTTON_DISABLED", {135, -110}, {240, 88}, no, 34, std::move(on_no));
    return p;
}

// The shop's tabs: the tab of the page on show is lit.
class ShopTabsView : public Component {
  public:
    // Indexed like MNG_MAIN::SHOP_PRODUCT; build_shop fills both in one loop.
    std::array<Ref<Sprite>, kShopPages> tabs;
    // Polls the pages each frame, so the right tab is lit however its page was opened. It asks for
    // the page's own active flag, which does not depend on whether the popup around it is shown. A
    // page that is missing counts as not on show.
    void update() override {
        MNG_MAIN* m = MNG_MAIN::H();
        if (!m) return;
        for (int i = 0; i < kShopPages; ++i) {
            const Node* page = m->SHOP_PRODUCT[i].get();
            if (Sprite* tab = tabs[i].get()) tab->color = page && page->active_self() ? kTabOn : kTabIdle;
        }
    }
};

// [SECTION] main screen

void build_counters(Node& ui, MNG_MAIN& m) {
    // The whole ticket counter, its "+" included, opens the ticket page as its icon does.
    Button* box = make_button(ui, "TICKET_BOX", "HUD_BOX", {-190, 600}, {280, 68}, "", 32, {});
    text(box->node(), "LABEL_TICKET_PLUS", "+", {115, 0}, {40, 50}, 40, kGreen);
    // Made after the box, so that it lies above it. The box is therefore created with an empty
    // handler and gets its real one below, once there is an icon node to refer to.
    Button* icon = make_button(ui, "ICON_TICKET", "ICON_TICKET", {-300, 600}, {60, 60}, "", 32,
                               on_main(&MNG_MAIN::OPEN_SHOP));
    // OPEN_SHOP is handed the icon's node and not the box that was tapped, so it sees the same
    // node whichever of the two the player hits.
    box->on_click = [icon_ref = Ref<Node>(&icon->node())](Node&) {
        if (MNG_MAIN* lobby = MNG_MAIN::H())
            if (Node* n = icon_ref.get()) lobby->OPEN_SHOP(*n);
    };
    m.LABEL_TICKET =
        text(ui, "LABEL_TICKET", "0", {-170, 600}, {170, 50}, 36, kCream, Font::NanumSquareBold, Align::Left);
    // Unlike the ticket counter, the diamond counter is made of plain sprites and has no tap of
    // its own.
    make_sprite(ui, "DIAMOND_BOX", "HUD_BOX", {190, 600}, {280, 68});
    make_sprite(ui, "ICON_DIAMOND", "ICON_DIAMOND", {80, 600}, {56, 56});
    m.LABEL_DIAMOND =
        text(ui, "LABEL_DIAMOND", "0", {210, 600}, {170, 50}, 36, kCream, Font::NanumSquareBold, Align::Left);
}

// While the game services know no player, the card says so where the name would stand.
class PlayerCardView : public Component {
  public:
    Ref<Label> name;
    Ref<Node> guest;

    // Works from the text of the name label alone: an empty text shows the guest label, the first
    // non-empty one hides it on the next update. Without a name label the guest label stays
    // hidden.
    void update() override {
        const Label* n = name.get();
        if (Node* g = guest.get()) g->set_active(n && n->text.empty());
    }
};

// The player card: a framed card with the level badge, the player's name (or "게스트"), the
// experience bar and, in small print on an inset strip, the game-services id.
void build_player_card(Node& ui, MNG_MAIN& m) {
    Sprite* card = make_sprite(ui, "PLAYER_CARD", "PLAYER_CARD", {0, 472}, {690, 140});
    make_sprite(ui, "LEVEL_BADGE", "LEVEL_BADGE", {-275, 468}, {116, 116});
    text(ui, "LABEL_LV", "Lv", {-275, 503}, {60, 28}, 22, kCaption);
    m.LABEL_LEVEL = text(ui, "LABEL_LEVEL", "1", {-275, 460}, {100, 56}, 46, kCream);
    m.LABEL_NAME =
        text(ui, "LABEL_NAME", "", {60, 510}, {460, 44}, 34, kGold, Font::NanumSquareBold, Align::Left);
    auto* view = card->node().add<PlayerCardView>();
    view->name = m.LABEL_NAME;
    // The guest label is a child of the card while the name label is a child of the UI root, so
    // their positions differ in origin: the card stands at (0, 472), and (60, 38) inside it is
    // (60, 510) on screen, exactly where LABEL_NAME stands. Moving the card moves only the guest
    // label.
    view->guest = &text(card->node(), "LABEL_GUEST", tr("게스트"), {60, 38}, {460, 44}, 34, kCaption,
                        Font::NanumSquareBold, Align::Left)
                       ->node();
    make_sprite(ui, "ID_STRIP", "", {60, 472}, {460, 26}, rgb(0x000000, 0.35f));
    m.LABEL_ID = text(ui, "LABEL_ID", "Client ID : ", {64, 472}, {448, 22}, 17, rgb(0x9A90A8),
                      Font::NanumGothic, Align::Left);
    make_sprite(ui, "EXP_BACK", "UI_GAUGE_BACK", {60, 428}, {460, 34});
    // The fill is 8 smaller than its back in both directions (452 x 26 in 460 x 34), which leaves
    // a rim of 4 all round. The horizontal fill kind lets the bar be shortened by its fill amount
    // without changing its size.
    Sprite* bar = make_sprite(ui, "SPRITE_EXP_BAR", "UI_GAUGE_FILL", {60, 428}, {452, 26}, rgb(0x7FD8FF));
    bar->fill = FillKind::Horizontal;
    m.SPRITE_EXP_BAR = bar;
    m.LABEL_EXP = text(ui, "LABEL_EXP", "0 / 0", {60, 428}, {440, 28}, 22, kCream);
}

// While the milestones are held, their bonus texts take the whole board in one font size (the
// boards' colours still say which are reached); released, the level texts and "적용" / "미적용".
class ArchiveView : public Component {
  public:
    // Changes the layout only when the held state flips. `held_` starts false, which is the layout
    // build_archive creates, so the first frames need no work. Only layout is handled here; the
    // view never writes the texts or the board colours.
    void update() override {
        MNG_MAIN* m = MNG_MAIN::H();
        if (!m || m->archive_held == held_) return;
        held_ = m->archive_held;
        for (int i = 0; i < kArchiveCount; ++i) {
            if (Label* l = m->LABEL_ARCHIVE[i].get()) {
                l->node().local_position.x = held_ ? kHeldX : kLevelX;
                l->size.x = held_ ? kHeldWidth : kLevelWidth;
                l->font_size = held_ ? kHeldFont : kLevelFont;
                // Shrinking is off while held, as it would give long and short bonuses different
                // sizes; the fixed font kHeldFont has to fit the longest one instead.
                l->shrink_to_fit = !held_;
            }
            if (Label* on = m->LABEL_ARCHIVE_ENABLE[i].get()) on->node().set_active(!held_);
        }
    }

    // On a board 340 wide, the level text spans -160 to 80 and leaves the state label at 125 (85
    // to 165) free. Held, the text spans -164 to 156 and would run over that label, which is why
    // the label is switched off at the same time.
    static constexpr float kLevelX = -40, kLevelWidth = 240, kHeldX = -4, kHeldWidth = 320;
    static constexpr int kLevelFont = 22, kHeldFont = 20;  // 20: the longest bonus fits a board

  private:
    bool held_ = false;
};

void build_archive(Node& ui, MNG_MAIN& m) {
    text(ui, "LABEL_ARCHIVE_TITLE", tr("레벨 달성 보상  [C9C0B2](길게 눌러 보너스 보기)[-]"), {0, 383},
         {680, 34}, 26, kGold);
    // Press and hold anywhere on the milestones: the area behind the ten boards, a board, or one
    // of its labels (each is a hold area of its own, so a finger on a label is not taken by the
    // board under it).
    auto hold_area = [](Node& n) {
        // Press and release are both wired on the same node, so that a hold begun on it can also
        // be ended by it. There is no click handler: a short tap is just a short hold.
        Button* hold = n.add<Button>();
        hold->on_press = on_main(&MNG_MAIN::ARCHIVE_LABEL_PRESS);
        hold->on_release = on_main(&MNG_MAIN::ARCHIVE_LABEL_RELEASE);
    };
    // Fully transparent: it takes the finger in the gaps between the boards without showing. It is
    // also the parent of the boards, so their positions count from its centre at y 258.
    Sprite* area = make_sprite(ui, "ARCHIVE", "", {0, 258}, {700, 220}, rgb(0x000000, 0.0f));
    hold_area(area->node());
    area->node().add<ArchiveView>();
    for (int i = 0; i < kArchiveCount; ++i) {
        // Two columns of five, filled downwards. For i = 7, x is 174 and y is 88 - 44 * 2 = 0, the
        // middle of the right column. The step of 44 leaves 4 between boards 40 high.
        const float x = i < 5 ? -174.0f : 174.0f;
        const float y = 88.0f - 44.0f * static_cast<float>(i % 5);
        Sprite* board =
            make_sprite(area->node(), "ARCHIVE_" + std::to_string(i), "ARCHIVE_BOARD", {x, y}, {340, 40});
        m.SPRITE_ARCHIVE_BOARD[i] = board;
        Label* l = text(board->node(), "LABEL_ARCHIVE", archive_level_text(i), {ArchiveView::kLevelX, 0},
                        {ArchiveView::kLevelWidth, 32}, ArchiveView::kLevelFont, kInk, Font::NanumSquareBold,
                        Align::Left);
        l->outline = false;
        m.LABEL_ARCHIVE[i] = l;
        Label* on = text(board->node(), "LABEL_ARCHIVE_ENABLE", tr("미적용"), {125, 0}, {80, 30}, 22, kInk);
        on->outline = false;
        m.LABEL_ARCHIVE_ENABLE[i] = on;
        for (Node* n : {&board->node(), &l->node(), &on->node()}) hold_area(*n);
    }
}

void build_modes(Node& ui, MNG_MAIN& m) {
    text(ui, "LABEL_MODE_TITLE", tr("난이도 선택"), {0, 126}, {400, 36}, 30, kGold);
    for (size_t i = 0; i < mode_rows.size(); ++i) {
        const ModeRow& row = mode_rows[i];
        // Three columns, filled row by row. For i = 4, x is -232 + 232 = 0 and y is 18 - 158 =
        // -140, the centre of the second row.
        const float x = -232.0f + 232.0f * static_cast<float>(i % 3);
        const float y = 18.0f - 158.0f * static_cast<float>(i / 3);
        Button* b = make_button(ui, row.button, "MODE_BOARD", {x, y}, {220, 150}, "", 32,
                                on_main(&MNG_MAIN::CHANGE_SCENE));
        Node& n = b->node();
        // Two indices are in play. The manager's arrays for buttons, locks and clears go by `i`,
        // the place on screen, while the emblem and caption come from game_modes by
        // `row.mode_index`. Mixing them would put one mode's lock or clear count on another mode's
        // board.
        m.mode_buttons[i] = Ref<Node>(&n);
        make_sprite(n, "EMBLEM", "MODE_" + std::string(game_modes[row.mode_index].name), {0, 26}, {72, 72});
        // The lock dims the board and the emblem; the name and "잠김" stay readable above it.
        Node* lock = make_node(n, "MODE_LOCK");
        // The cover uses the board's own sprite and size, so the dimming follows the shape of the
        // board and does not spill past its corners.
        make_sprite(*lock, "COVER", "MODE_BOARD", {0, 0}, {220, 150}, kLockCover);
        make_sprite(*lock, "ICON_LOCK", "ICON_LOCK", {0, 28}, {56, 56});
        m.mode_locks[i] = Ref<Node>(lock);
        text(n, "LABEL_MODE", tr(game_modes[row.mode_index].caption), {0, -28}, {200, 36}, 28, kCream);
        m.mode_clears[i] = text(n, "LABEL_MODE_CLEAR", trn("클리어 {n}회", 0), {0, -56}, {200, 26}, 20,
                                kCaption, Font::NanumGothicBold);
    }
}

// The eight relics at a glance (owned ones bright, with their gem); a tap opens the relic popup.
void build_relic_strip(Node& ui, MNG_MAIN& m) {
    // The popup is read from the manager at the tap, because build_relic_strip runs before
    // build_relics has set POPUP_RELIC.
    Button* strip = make_button(ui, "RELIC_STRIP", "HUD_BOX", {0, -414}, {700, 60}, "", 32, [](Node&) {
        if (MNG_MAIN* lobby = MNG_MAIN::H())
            if (Node* n = lobby->POPUP_RELIC.get()) lobby->OPEN_POPUP(*n);
    });
    text(strip->node(), "LABEL", tr("유물"), {-305, 0}, {70, 36}, 26, kGold);
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        Sprite* icon =
            make_sprite(strip->node(), "RELIC_ICON_" + std::to_string(n), "OBJECT_RELIC_" + std::to_string(n),
                        {-228.0f + 70.0f * static_cast<float>(n), 0}, {46, 46});
        // The gem is a child of the icon, so it moves and hides with it. Both arrays are indexed
        // by relic number, the same number that ends the sprite name.
        m.relic_icons[n] = icon;
        m.relic_icon_gems[n] = make_sprite(icon->node(), "GEM", "OBJECT_GEM_NORMAL", {17, 14}, {22, 22});
    }
}

void build_lobby_buttons(Node& ui, MNG_MAIN& m) {
    struct Entry {
        const char* name;
        const char* icon;
        const char* caption;
        Button::Handler handler;
    };
    // Takes a pointer to the manager's field and not the Ref itself. The popups are built after
    // these buttons, so a Ref copied here would still be empty; the field is read at the tap, when
    // it has been filled.
    auto open = [](Ref<Node> MNG_MAIN::*which) -> Button::Handler {
        return [which](Node&) {
            if (MNG_MAIN* lobby = MNG_MAIN::H())
                if (Node* n = (lobby->*which).get()) lobby->OPEN_POPUP(*n);
        };
    };
    // The order of the entries is the order on screen, from left to right. The captions are only
    // marked for translation here and go through tr when the label is made.
    const std::array<Entry, 6> entries = {{
        {"BUTTON_SHOP", "ICON_SHOP", tr_mark("상점"),
         [](Node&) {
             if (MNG_MAIN* lobby = MNG_MAIN::H()) {
                 // Selects the relic page before the popup opens, so this button enters the shop
                 // on its first page, whichever page was on show last.
                 if (Node* page = lobby->SHOP_PRODUCT[0].get()) lobby->OPEN_PRODUCT(*page);
                 if (Node* n = lobby->POPUP_SHOP.get()) lobby->OPEN_POPUP(*n);
             }
         }},
        {"BUTTON_RELIC", "ICON_RELIC", tr_mark("유물"), open(&MNG_MAIN::POPUP_RELIC)},
        {"BUTTON_ABILITY", "ICON_ABILITY", tr_mark("능력치"), open(&MNG_MAIN::POPUP_ABILITY)},
        {"BUTTON_SETTING", "2_ICON_SETTING", tr_mark("설정"), open(&MNG_MAIN::POPUP_SETTING)},
        {"BUTTON_ACHIEVEMENT", "2_ICON_ACHIEVEMENT", tr_mark("업적"), on_main(&MNG_MAIN::OPEN_ACHIEVEMENT)},
        {"BUTTON_LEADERBOARD", "ICON_LEADERBOARD", tr_mark("순위"), on_main(&MNG_MAIN::OPEN_LEADERBOARD)},
    }};
    make_sprite(ui, "BOTTOM_BAR", "HUD_BOX", {0, -540}, {710, 170});
    for (size_t i = 0; i < entries.size(); ++i) {
        // The tabs are 108 wide with a step of 116, which leaves 8 between them. The six run from
        // x -290 to 290, so a seventh would leave the screen.
        const float x = -290.0f + 116.0f * static_cast<float>(i);
        Button* b =
            make_button(ui, entries[i].name, "LOBBY_TAB", {x, -540}, {108, 140}, "", 32, entries[i].handler);
        make_sprite(b->node(), "ICON", entries[i].icon, {0, 16}, {70, 70});
        text(b->node(), "LABEL", tr(entries[i].caption), {0, -44}, {104, 30}, 24, kCream);
    }
}

// [SECTION] popups

Node* popup(Node& ui, const std::string& name, const std::string& title, Vec2 size) {
    Node* p = panel(ui, name, size);
    // The title inside the frame, clear of its stroke (which stretches with the panel).
    text(*p, "LABEL_TITLE", title, {0, size.y / 2 - 68}, {size.x - 160, 56}, 40, kGold);
    // Placed from the panel's size, 50 in from the right and top edges: the 690 x 1040 shop gets
    // its button at (295, 470). Every popup made here can therefore be closed without further
    // wiring.
    close_button(*p, {size.x / 2 - 50, size.y / 2 - 50}, close_this(*p));
    return p;
}

// Shared by the shop's odds page and the percentage popup, so the two cannot show different
// figures. `top` is the height of the heading row in the parent's coordinates; the grades follow
// below it in steps of 56.
void build_grade_table(Node& parent, float top) {
    text(parent, "HEAD_GRADE", tr("등급"), {-200, top}, {140, 30}, 24, kCaption);
    text(parent, "HEAD_SHARE", tr("확률"), {-40, top}, {120, 30}, 24, kCaption);
    text(parent, "HEAD_LEVEL", tr("첫 획득"), {90, top}, {120, 30}, 24, kCaption);
    text(parent, "HEAD_EXP", tr("중복 시"), {210, top}, {120, 30}, 24, kCaption);
    // Listed in the order of relic_grades, since both are read with the same index. The loop runs
    // over relic_grades, so a grade added there needs a share here too, or the read goes past the
    // end.
    const std::array<int32_t, 5> shares = {SHOP::RELIC_PER_00, SHOP::RELIC_PER_01, SHOP::RELIC_PER_02,
                                           SHOP::RELIC_PER_03, SHOP::RELIC_PER_04};
    for (size_t g = 0; g < relic_grades.size(); ++g) {
        const float y = top - 56.0f - 56.0f * static_cast<float>(g);
        Node* row = make_node(parent, "GRADE_" + std::string(relic_grades[g].name), {0, y});
        make_sprite(*row, "GEM", "OBJECT_GEM_" + std::string(relic_grades[g].name), {-260, 0}, {40, 40});
        text(*row, "LABEL_GRADE", tr(relic_grades[g].text), {-180, 0}, {140, 34}, 24, kCream);
        // The shares are in tenths of a percent, split by integer division to avoid rounding: a
        // share of 125 would read "12" + "." + "5%".
        const int32_t s = shares[g];
        text(*row, "LABEL_SHARE", std::to_string(s / 10) + "." + std::to_string(s % 10) + "%", {-40, 0},
             {120, 34}, 26, kGold);
        text(*row, "LABEL_LEVEL", "Lv " + std::to_string(relic_grades[g].level), {90, 0}, {120, 34}, 24,
             kCream);
        text(*row, "LABEL_EXP", trf("+{exp} 경험치", {{"exp", relic_grades[g].reward}}), {210, 0}, {130, 34},
             22, kGreen);
    }
}

void build_shop(Node& ui, MNG_MAIN& m) {
    Node* p = popup(ui, "POPUP_SHOP", tr("상점"), {690, 1040});
    m.POPUP_SHOP = Ref<Node>(p);
    // The position in this list is the page number used for the captions, the tabs, SHOP_PRODUCT
    // and the `pages[0]` to `pages[3]` sections below. Reordering the names alone would put
    // content under the wrong tab.
    static constexpr std::array<const char*, kShopPages> page_names = {"SHOP_RELIC", "SHOP_ODDS",
                                                                       "SHOP_REWARD", "SHOP_TICKET"};
    static constexpr std::array<const char*, kShopPages> tab_captions = {
        tr_mark("유물 뽑기"), tr_mark("등급 확률"), tr_mark("전투 보상"), tr_mark("티켓")};
    std::array<Node*, kShopPages> pages{};
    // All pages are made before the first tab, so the tabs come later among the popup's children
    // and lie above them. No page is switched off here; choosing the one on show is left to
    // OPEN_PRODUCT.
    for (int i = 0; i < kShopPages; ++i) pages[i] = make_node(*p, page_names[i]);
    auto* tabs = p->add<ShopTabsView>();
    for (int i = 0; i < kShopPages; ++i) {
        Ref<Node> page(pages[i]);
        Button* tab =
            make_button(*p, std::string("TAB_") + page_names[i], "MENU_TAB", {-240.0f + 160.0f * i, 384},
                        {150, 70}, tr(tab_captions[i]), 26, [page](Node&) {
                            if (MNG_MAIN* lobby = MNG_MAIN::H())
                                if (Node* n = page.get()) lobby->OPEN_PRODUCT(*n);
                        });
        // The view recolours the tab's own sprite, so it needs the Sprite that make_button put on
        // the node and not the button.
        tabs->tabs[i] = tab->node().get<Sprite>();
        m.SHOP_PRODUCT[i] = page;
    }

    // Relic draws: the picture, the caption "LABEL_CAPTION" (video) or the price box "PRICE" (diamonds).
    Node& relic = *pages[0];
    // The free and the paid draw both run BUY_RELIC. Only the pressed node, "4_PRODUCT_0" or
    // "4_PRODUCT_1", tells the operation which one was tapped, so the names and the order in
    // SHOP_RELIC must stay as they are.
    Button* video = make_button(relic, "4_PRODUCT_0", "PRODUCT_BOARD", {0, 170}, {600, 250}, "", 32,
                                on_shop(&MNG_SHOP::BUY_RELIC));
    make_sprite(video->node(), "PICTURE", "ICON_VIDEO", {-190, 10}, {150, 150});
    text(video->node(), "LABEL_CAPTION", tr(kVideoDrawCaption), {80, -40}, {380, 50}, 32, kInk)->outline =
        false;
    text(video->node(), "LABEL_NAME", tr("무료 유물 뽑기"), {80, 40}, {380, 56}, 40, kInk)->outline = false;
    Button* draw = make_button(relic, "4_PRODUCT_1", "PRODUCT_BOARD", {0, -110}, {600, 250}, "", 32,
                               on_shop(&MNG_SHOP::BUY_RELIC));
    make_sprite(draw->node(), "PICTURE", "RELIC_CHEST", {-190, 10}, {160, 160});
    Sprite* price = make_sprite(draw->node(), "PRICE", "HUD_BOX", {80, -45}, {240, 64});
    // The price comes from the SHOP constant and not from a written number, so a change to the
    // constant shows here too.
    text(price->node(), "LABEL_PRICE", std::to_string(SHOP::RELIC_PRICE_00), {20, 0}, {150, 46}, 34, kCream);
    make_sprite(price->node(), "ICON_DIAMOND", "ICON_DIAMOND", {-85, 0}, {44, 44});
    text(draw->node(), "LABEL_NAME", tr("유물 뽑기"), {80, 40}, {380, 56}, 40, kInk)->outline = false;
    m.SHOP_RELIC = {Ref<Node>(&video->node()), Ref<Node>(&draw->node())};
    text(relic, "LABEL_HINT",
         tr("뽑힌 유물이 그 등급보다 낮으면(미보유 포함) 그 등급이 되고,\n이미 그 등급 이상이면 유물 "
            "경험치를 얻습니다."),
         {0, -330}, {620, 90}, 24, kCaption, Font::NanumGothic);

    // With the heading at 300, five grades take the rows 244 down to 20, clear of the hint at
    // -120.
    build_grade_table(*pages[1], 300);
    text(*pages[1], "LABEL_HINT", tr("모든 유물이 5레벨이 되면 뽑기가 닫힙니다."), {0, -120}, {600, 40}, 24,
         kCaption, Font::NanumGothic);

    Node& rewards = *pages[2];
    text(rewards, "HEAD_MODE", tr("난이도"), {-200, 300}, {180, 30}, 24, kCaption);
    text(rewards, "HEAD_EXP", tr("경험치 배율"), {-20, 300}, {140, 30}, 24, kCaption);
    text(rewards, "HEAD_TICKET", tr("티켓"), {110, 300}, {120, 30}, 24, kCaption);
    text(rewards, "HEAD_DIAMOND", tr("다이아"), {230, 300}, {120, 30}, 24, kCaption);
    for (size_t i = 0; i < mode_rows.size(); ++i) {
        // Goes through mode_rows, so the table lists the modes in the same order as the buttons on
        // the main screen. With nine modes the last row is at 250 - 52 * 8 = -166, above the hint
        // at -260.
        const GameMode& mode = game_modes[mode_rows[i].mode_index];
        Node* row = make_node(rewards, "REWARD_" + std::string(mode.name),
                              {0, 250.0f - 52.0f * static_cast<float>(i)});
        text(*row, "LABEL_MODE", tr(game_modes[mode_rows[i].mode_index].caption), {-200, 0}, {180, 34}, 26,
             kCream);
        text(*row, "LABEL_EXP", "x" + std::to_string(mode.reward_exp), {-20, 0}, {140, 34}, 26, kCream);
        text(*row, "LABEL_TICKET", grouped(mode.reward_ticket), {110, 0}, {120, 34}, 26, kGold);
        text(*row, "LABEL_DIAMOND", grouped(mode.reward_diamond), {230, 0}, {120, 34}, 26, rgb(0x7FD8FF));
    }
    text(rewards, "LABEL_HINT",
         tr("티켓과 다이아는 50 라운드를 클리어하면 받는 보상,\n경험치는 몬스터 처치 경험치에 곱하는 "
            "배율입니다."),
         {0, -260}, {620, 80}, 22, kCaption, Font::NanumGothic);

    Node& tickets = *pages[3];
    for (size_t i = 0; i < ticket_packs.size(); ++i) {
        // A grid of two by two: pack 3 stands at (155, -190). Every index from 2 on gets the lower
        // row, so a fifth pack would land on top of the third.
        const float x = i % 2 == 0 ? -155.0f : 155.0f;
        const float y = i < 2 ? 150.0f : -190.0f;
        // The node takes its name from the pack table, and BUY_TICKET receives that node, which is
        // how one operation serves every pack.
        Button* b = make_button(tickets, ticket_packs[i].node, "PRODUCT_BOARD", {x, y}, {290, 320}, "", 32,
                                on_shop(&MNG_SHOP::BUY_TICKET));
        make_sprite(b->node(), "PICTURE", "ICON_TICKET", {0, 60}, {120, 120});
        text(b->node(), "LABEL_NAME", trn("티켓 {n}장", ticket_packs[i].tickets), {0, -30}, {260, 50}, 36,
             kInk)
            ->outline = false;
        Sprite* box = make_sprite(b->node(), "PRICE", "HUD_BOX", {0, -105}, {220, 62});
        make_sprite(box->node(), "ICON_DIAMOND", "ICON_DIAMOND", {-70, 0}, {42, 42});
        text(box->node(), "LABEL_PRICE", grouped(ticket_packs[i].price), {20, 0}, {130, 44}, 32, kCream);
        m.SHOP_TICKET[i] = Ref<Node>(&b->node());
    }
}

void build_relics(Node& ui, MNG_MAIN& m) {
    Node* p = popup(ui, "POPUP_RELIC", tr("유물"), {690, 1040});
    m.POPUP_RELIC = Ref<Node>(p);
    Sprite* hint = make_sprite(*p, "RELIC_LABEL", "HUD_BOX", {0, 400}, {520, 52});
    // A hold and not a tap: press and release have separate operations, and there is no click
    // handler.
    Button* hold = hint->node().add<Button>();
    hold->on_press = on_main(&MNG_MAIN::RELIC_LABEL_PRESS);
    hold->on_release = on_main(&MNG_MAIN::RELIC_LABEL_RELEASE);
    text(hint->node(), "LABEL", tr("등급 확률 보기 [C9C0B2](길게 누르기)[-]"), {0, 0}, {500, 40}, 26, kCream);
    for (int n = 0; n < LENGTH::QUANTITY_RELIC; ++n) {
        // Two columns, filled row by row. For n = 7, x is 166 and y is 268 - 205 * 3 = -347. The
        // step of 205 leaves 13 between boards 192 high.
        const float x = n % 2 == 0 ? -166.0f : 166.0f;
        const float y = 268.0f - 205.0f * static_cast<float>(n / 2);
        Sprite* board =
            make_sprite(*p, "3_RELIC_BOARD_" + std::to_string(n), "RELIC_BOARD", {x, y}, {322, 192});
        Node& b = board->node();
        make_sprite(b, "PICTURE", "OBJECT_RELIC_" + std::to_string(n), {-95, 40}, {92, 92});
        m.SPRITE_GEM[n] = make_sprite(b, "SPRITE_GEM", "OBJECT_GEM_NORMAL", {-55, 76}, {38, 38});
        m.relic_level_labels[n] = text(b, "LABEL_RELIC_LEVEL", "", {55, 45}, {190, 48}, 36, kGold);
        // The description for level 0 is only the starting text; the label is kept in the manager
        // so that it can be rewritten.
        m.LABEL_RELIC_NOTICE[n] = text(b, "LABEL_RELIC_NOTICE", relic_description(n, 0), {0, -14}, {300, 34},
                                       22, kCream, Font::NanumGothicBold);
        make_sprite(b, "EXP_BACK", "UI_GAUGE_BACK", {0, -60}, {290, 32});
        Sprite* bar =
            make_sprite(b, "SPRITE_RELIC_EXP_BAR", "UI_GAUGE_FILL", {0, -60}, {282, 24}, rgb(0x8BE38B));
        bar->fill = FillKind::Horizontal;
        m.SPRITE_RELIC_EXP_BAR[n] = bar;
        m.LABEL_RELIC_EXP[n] = text(b, "LABEL_RELIC_EXP", "0 / 0", {0, -60}, {270, 26}, 20, kCream);
        // Made last, so it lies over the picture, the texts and the gauge of its board. Its label
        // has the position and box of LABEL_RELIC_LEVEL, so "미보유" stands where the level would. As
        // a child of the cover, it goes away together with it.
        Sprite* cover = make_sprite(b, "SPRITE_RELIC_COVER", "RELIC_BOARD", {0, 0}, {322, 192}, kCover);
        text(cover->node(), "LABEL_COVER", tr("미보유"), {55, 45}, {190, 48}, 34, kCaption);
        m.SPRITE_RELIC_COVER[n] = cover;
    }
}

void build_ability(Node& ui, MNG_MAIN& m) {
    Node* p = popup(ui, "POPUP_ABILITY", tr("능력치"), {640, 640});
    m.POPUP_ABILITY = Ref<Node>(p);
    // Listed in the order of rarity_table: frame, caption and ability_levels of a row all use the
    // same index `i`.
    static constexpr std::array<const char*, 5> frames = {"RATE_NORMAL", "RATE_MAGIC", "RATE_RARE",
                                                          "RATE_UNIQUE", "RATE_EPIC"};
    text(*p, "LABEL_HINT", tr("타워 데미지 영구 강화 (전투의 상점에서 다이아로 강화)"), {0, 190}, {560, 36},
         24, kCaption, Font::NanumGothic);
    for (int i = 0; i < 5; ++i) {
        Node* row = make_node(*p, "ABILITY_" + std::to_string(i), {0, 120.0f - 70.0f * i});
        make_sprite(*row, "FRAME", frames[i], {-220, 0}, {56, 56});
        // The rarity's name is translated first and then put into the translated sentence, so both
        // parts follow the chosen language.
        text(*row, "LABEL_RATE", trf("{rarity} 영구 강화", {{"rarity", tr(rarity_table[i].caption)}}),
             {-40, 0}, {300, 40}, 30, kCream, Font::NanumSquareBold, Align::Left);
        m.ability_levels[i] = text(*row, "LABEL_ABILITY", "+0%", {210, 0}, {120, 40}, 32, kGold);
    }
}

void build_setting(Node& ui, MNG_MAIN& m) {
    Node* p = popup(ui, "POPUP_SETTING", tr("설정"), {600, 940});
    m.POPUP_SETTING = Ref<Node>(p);
    // The caption is empty because the state is shown by LABEL_MUTE, a label of its own that the
    // manager holds. The language button below works the same way.
    Button* sound = gold_button(*p, "BUTTON_SOUND", {0, 300}, {420, 96}, "", on_main(&MNG_MAIN::SET_MUTE));
    m.LABEL_MUTE = text(sound->node(), "LABEL_MUTE", tr("사운드 ON"), {0, 0}, {380, 60}, 36, kInk);
    m.LABEL_MUTE.get()->outline = false;
    add_sound_icon(sound->node(), {-160, 0}, 56);
    Button* language =
        gold_button(*p, "BUTTON_LANGUAGE", {0, 190}, {420, 96}, "", on_main(&MNG_MAIN::SET_LANGUAGE));
    m.LABEL_LANGUAGE = text(language->node(), "LABEL_LANGUAGE", "", {0, 0}, {380, 60}, 36, kInk);
    m.LABEL_LANGUAGE.get()->outline = false;
    // The empty handler is replaced inside make_damage_numbers_switch. The caption must not be
    // dropped, as the switch attaches to the button's "LABEL"; its OFF text is only a start,
    // overwritten from the setting on the first refresh.
    make_damage_numbers_switch(
        *gold_button(*p, "BUTTON_DAMAGE_NUMBERS", {0, 80}, {420, 96}, tr("피해 숫자 OFF"), {}));
    gold_button(*p, "BUTTON_CLOUD_SAVE", {0, -30}, {420, 96}, tr("클라우드 저장"),
                on_main(&MNG_MAIN::DATA_SAVE));
    gold_button(*p, "BUTTON_CLOUD_LOAD", {0, -140}, {420, 96}, tr("클라우드 불러오기"),
                on_main(&MNG_MAIN::DATA_LOAD));
    // Runs the same operation as the two buttons of the tutorial prompt, with "1_TUTORIAL" as the
    // name of the pressed node.
    gold_button(*p, "1_TUTORIAL", {0, -250}, {420, 96}, tr("튜토리얼 다시 하기"),
                on_main(&MNG_MAIN::TUTORIAL_SELECT));
    text(*p, "LABEL_HINT", tr("뒤로 가기 키로 닫고, 로비에서 한 번 더 누르면 종료합니다."), {0, -350},
         {540, 34}, 20, kCaption, Font::NanumGothic);
}

void build_percent(Node& ui, MNG_MAIN& m) {
    // Built without panel(), so it has neither a blocker nor a close button. Its frame reaches
    // from y -190 to 280 and leaves the strip that is held on the relic popup (y 374 to 426)
    // uncovered.
    Node* p = make_node(ui, "POPUP_PERCENT");
    make_sprite(*p, "PANEL", "UI_PANEL", {0, 45}, {660, 470});
    text(*p, "LABEL_TITLE", tr("유물 등급 확률"), {0, 230}, {500, 50}, 36, kGold);
    Node* table = make_node(*p, "TABLE", {0, 0});
    // With the heading at 175, the five grades take the rows 119 down to -105, inside the frame.
    build_grade_table(*table, 175);
    p->set_active(false);
    m.POPUP_PERCENT = Ref<Node>(p);
}

// [SECTION] panels and notices

void build_start_panel(Node& ui, MNG_MAIN& m) {
    Node* p = panel(ui, "RESULT_START", {640, 640});
    m.RESULT_START = Ref<Node>(p);
    text(*p, "LABEL_TITLE", tr("전투 준비"), {0, 255}, {500, 60}, 44, kGold);
    // The difficulty, clear count, best round and damage hold starting texts only; their labels
    // are kept in the manager so that it can fill them in for the chosen mode.
    m.LABEL_DIFFICULTY = text(*p, "LABEL_DIFFICULTY", "", {0, 175}, {590, 50}, 30, kCream);
    make_sprite(*p, "CLEAR_BOX", "HUD_BOX", {0, 100}, {520, 76});
    text(*p, "CAPTION_CLEAR", tr("클리어 횟수"), {-140, 100}, {200, 40}, 28, kCaption);
    m.LABEL_CLEAR = text(*p, "LABEL_CLEAR", trn("{n} 회", 0), {120, 100}, {240, 50}, 36, kGold);
    make_sprite(*p, "BEST_ROUND_BOX", "HUD_BOX", {0, 18}, {520, 76});
    text(*p, "CAPTION_BEST_ROUND", tr("최고 라운드"), {-140, 18}, {200, 40}, 28, kCaption);
    m.LABEL_BEST_ROUND = text(*p, "LABEL_BEST_ROUND", "-", {120, 18}, {240, 50}, 36, kGold);
    make_sprite(*p, "DAMAGE_BOX", "HUD_BOX", {0, -64}, {520, 76});
    make_sprite(*p, "ICON_SWORD", "ICON_SWORD", {-225, -64}, {44, 44});
    text(*p, "CAPTION_DAMAGE", tr("최고 데미지"), {-110, -64}, {200, 40}, 28, kCaption);
    m.LABEL_DAMAGE = text(*p, "LABEL_DAMAGE", "0", {120, -64}, {240, 50}, 36, kGold);
    // The warning has a node of its own, so it can be switched on and off as one piece. It is
    // built active, and nothing here checks the connection.
    Node* offline = make_node(*p, "OFFLINE", {0, -128});
    text(*offline, "LABEL_OFFLINE", tr("오프라인 - 클라우드에 저장되지 않습니다"), {0, 0}, {560, 40}, 26,
         kWarning);
    m.OFFLINE = Ref<Node>(offline);
    gold_button(*p, "BUTTON_START", {0, -220}, {360, 100}, tr("전투 시작"),
                on_main(&MNG_MAIN::CHANGE_TO_GAME_SCENE), 44);
    // The same corner as in popup(): half of 640 less 50 is 270. It is written out because this
    // panel comes from panel(), which adds no title or close button.
    close_button(*p, {270, 270}, close_this(*p));
}

void build_relic_panels(Node& ui, MNG_MAIN& m) {
    // The reveal: the closed chest "CLOSED" (tap to open), the burst "EFFECT" with "EFFECT_2" inside.
    Node* fx = make_node(ui, "RESULT_RELIC_EFFECT");
    make_blocker(*fx, "DIM", kDim);
    text(*fx, "LABEL_HINT", tr("상자를 눌러 여세요"), {0, -260}, {500, 50}, 34, kCream);
    // Opening the chest needs no node, so BUY_RELIC_EFFECT is called directly and not through
    // on_shop, which takes only operations with a Node parameter.
    make_button(*fx, "CLOSED", "RELIC_CHEST", {0, 40}, {300, 300}, "", 32, [](Node&) {
        if (MNG_SHOP* s = MNG_SHOP::H()) s->BUY_RELIC_EFFECT();
    });
    Sprite* burst = make_sprite(*fx, "EFFECT", "SHOP_EFFECT_1_00", {0, 40}, {460, 460});
    auto* a1 = burst->node().add<AnimatedSprite>();
    a1->set_animation("SHOP_EFFECT_1_00", 4);
    a1->fps = 8;
    Sprite* inner = make_sprite(burst->node(), "EFFECT_2", "SHOP_EFFECT_2_00", {0, 0}, {260, 260});
    auto* a2 = inner->node().add<AnimatedSprite>();
    a2->set_animation("SHOP_EFFECT_2_00", 4);
    a2->fps = 8;
    // The burst waits inactive until the chest is opened. EFFECT_2 is its child, so one switch
    // shows or hides both animations.
    burst->node().set_active(false);
    fx->set_active(false);
    m.RESULT_RELIC_EFFECT = Ref<Node>(fx);

    // The result: the relic "PICTURE" (with its "GEM"), "LABEL_GRADE", "LABEL_OUTCOME", "LABEL_EFFECT".
    Node* r = make_node(ui, "RESULT_RELIC");
    make_blocker(*r, "DIM", kDim);
    make_sprite(*r, "PANEL", "UI_PANEL", {0, 0}, {560, 620});
    Sprite* picture = make_sprite(*r, "PICTURE", "OBJECT_RELIC_0", {0, 110}, {220, 220});
    make_sprite(picture->node(), "SPARKLE", "SPARKLE", {-85, 85}, {56, 56});
    make_sprite(picture->node(), "GEM", "OBJECT_GEM_NORMAL", {85, 85}, {72, 72});
    text(*r, "LABEL_GRADE", "", {0, -30}, {480, 56}, 42, kGold);
    text(*r, "LABEL_OUTCOME", "", {0, -92}, {500, 48}, 32, kGreen);
    text(*r, "LABEL_EFFECT", "", {0, -148}, {500, 40}, 26, kCream,
         Font::NanumGothicBold);  // the relic's effect now
    gold_button(*r, "BUTTON_OK", {0, -235}, {240, 90}, tr("확인"), close_this(*r));
    r->set_active(false);
    m.RESULT_RELIC = Ref<Node>(r);
}

// The managers come first because every builder stores its nodes in the fields of `m`. After that,
// the order of the calls is the draw order: main screen, popups, panels, notices. Moving a call
// changes what covers what.
void build_lobby(Node& root) {
    Node* managers = root.create_child("MANAGER");
    managers->create_child("MNG_EXP")->add<MNG_EXP>();
    managers->create_child("MNG_RELIC")->add<MNG_RELIC>();
    managers->create_child("MNG_SHOP")->add<MNG_SHOP>();
    MNG_MAIN& m = *managers->create_child("MNG_MAIN")->add<MNG_MAIN>();

    Node* ui = make_ui_root(root);
    make_sprite(*ui, "BACKGROUND", "LOBBY_BACKGROUND", {0, 0}, {720, 1280});
    build_counters(*ui, m);
    build_player_card(*ui, m);
    build_archive(*ui, m);
    build_modes(*ui, m);
    // The kept battle reports, newest first, beside the mode heading; every popup draws above it.
    Button* report_button =
        make_button(*ui, "BUTTON_REPORT", "UI_BUTTON", {255, 126}, {170, 48}, tr("전투 기록"), 24);
    build_relic_strip(*ui, m);
    build_lobby_buttons(*ui, m);

    build_shop(*ui, m);
    build_relics(*ui, m);
    build_ability(*ui, m);
    build_setting(*ui, m);
    build_percent(*ui, m);
    // The report popup is built with the other popups so that it lies above the main screen, long
    // after its button. That is why the button is made without a handler and wired two lines
    // further down.
    BattleReportView* reports = build_report_popup(*ui);
    m.POPUP_REPORT = Ref<Node>(&reports->node());
    // Opens at index 0, the newest report. The handler holds a plain pointer and does not test it,
    // so the popup must live at least as long as the button.
    report_button->on_click = [reports](Node&) { reports->open_kept(0); };

    build_start_panel(*ui, m);
    m.RESULT_TUTORIAL = Ref<Node>(
        prompt(*ui, "RESULT_TUTORIAL", tr("튜토리얼"), tr("처음이신가요?\n튜토리얼을 진행하시겠습니까?"),
               "5_OK", tr("진행"), "5_CANCEL", tr("건너뛰기"), on_main(&MNG_MAIN::TUTORIAL_SELECT),
               on_main(&MNG_MAIN::TUTORIAL_SELECT)));
    // Both answers run SAVED_SELECT, which tells them apart by the node names "5_KEEP" and
    // "5_CANCEL"; renaming either one changes what a tap means.
    m.RESULT_SAVED = Ref<Node>(prompt(*ui, "RESULT_SAVED", tr("저장된 게임"),
                                      tr("저장된 게임이 있습니다.\n이어서 하시겠습니까?"), "5_KEEP",
                                      tr("이어 하기"), "5_CANCEL", tr("새로 하기"),
                                      on_main(&MNG_MAIN::SAVED_SELECT), on_main(&MNG_MAIN::SAVED_SELECT)));
    Node* buy =
        prompt(*ui, "RESULT_BUY", tr("구매 확인"), tr("구매하시겠습니까?"), "5_BUY", tr("구매"), "5_CANCEL",
               tr("취소"), on_shop(&MNG_SHOP::BUY_SELECT), on_shop(&MNG_SHOP::BUY_SELECT));
    // prompt() names the body of every prompt "LABEL_NOTICE", so the lookup finds it here. After
    // the rename, code that wants this text has to ask for "LABEL_BUY".
    buy->find("LABEL_NOTICE")->set_name("LABEL_BUY");
    m.RESULT_BUY = Ref<Node>(buy);
    build_relic_panels(*ui, m);

    m.RESULT_NOT_YET =
        Ref<Node>(notice(*ui, "RESULT_NOT_YET", tr("잠긴 난이도"), tr("이전 난이도를 먼저 클리어하세요.")));
    m.RESULT_SUCCESS =
        Ref<Node>(notice(*ui, "RESULT_SUCCESS", tr("구매 완료"), tr("구매가 완료되었습니다.")));
    m.RESULT_FAIL = Ref<Node>(notice(*ui, "RESULT_FAIL", tr("구매 실패"), tr("다이아가 부족합니다.")));
    m.RESULT_INTERNET =
        Ref<Node>(notice(*ui, "RESULT_INTERNET", tr("연결 없음"), tr("인터넷 연결을 확인해 주세요.")));
    m.RESULT_SAVE =
        Ref<Node>(notice(*ui, "RESULT_SAVE", tr("클라우드 저장"), tr("클라우드 저장을 요청했습니다.")));
    m.RESULT_LOAD = Ref<Node>(
        notice(*ui, "RESULT_LOAD", tr("클라우드 불러오기"), tr("클라우드 불러오기를 요청했습니다.")));
    m.RESULT_NO_BACKUP = Ref<Node>(notice(*ui, "RESULT_NO_BACKUP", tr("클라우드 백업 없음"),
                                          tr("설정된 백업 서버가 없어\n저장하거나 불러올 수 없습니다.")));
    Node* please = prompt(*ui, "RESULT_PLEASE", tr("평가하기"),
                          tr("게임이 마음에 드셨나요?\n평가를 남겨 주세요!"), "BUTTON_RATE", tr("평가하기"),
                          "BUTTON_LATER", tr("나중에"), on_main(&MNG_MAIN::GO_TO_GOOGLE), {});
    // close_this needs the finished panel, which exists only once prompt() has returned, so the
    // second button is made with an empty handler and gets its real one here. The quit prompt does
    // the same.
    please->find("BUTTON_LATER")->get<Button>()->on_click = close_this(*please);
    m.RESULT_PLEASE = Ref<Node>(please);
    // The last panel to be made, so it lies over everything else in the lobby, including a notice
    // or prompt that is still open.
    Node* quit = prompt(*ui, "RESULT_QUIT", tr("게임 종료"), tr("게임을 종료하시겠습니까?"), "BUTTON_QUIT",
                        tr("종료"), "BUTTON_CANCEL", tr("취소"), on_main(&MNG_MAIN::QUIT_GAME), {});
    quit->find("BUTTON_CANCEL")->get<Button>()->on_click = close_this(*quit);
    m.RESULT_QUIT = Ref<Node>(quit);
}

}  // namespace

void register_lobby_scene(Engine& e) {
    // Only the builder is registered here; the tree and its managers are made when the scene is
    // loaded.
    e.register_scene(kLobbyScene, build_lobby);
    // A cloud restore applied while the lobby shows redraws it.
    rimguard::services::context().lobby_redraw = [] {
        // The hook stays installed after the lobby is left. It looks the manager up on each call,
        // so without an MNG_MAIN it does nothing and need not be removed.
        if (MNG_MAIN* m = MNG_MAIN::H()) m->redraw_profile();
    };
}

}  // namespace rimguard::scenes
