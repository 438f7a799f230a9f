// The shared pieces of the upgrade, shop and mission pages: the hint line with its goods
// counter and the purchase row.
#include "scenes/page_rows.h"

#include "core/number_text.h"
#include "scenes/palette.h"
#include "scenes/ui_build.h"

using namespace engine;

namespace rimguard::scenes {

namespace {
constexpr Color kEffect = rgb(0x9DF0B4);
}  // namespace

// Runs on enable and on each update, but rewrites the text only when the number differs from the
// last one shown, so grouped() is not called for an unchanged value.
void CounterMirror::refresh() {
    // make_page_heading sets `read` only after the component has been added, and calling an empty
    // std::function throws.
    if (!read) return;
    const int value = read();
    // shown_ starts at 0, so has_shown_ is what lets a first reading of 0 through to the label.
    if (has_shown_ && value == shown_) return;
    shown_ = value;
    has_shown_ = true;
    if (Label* l = node().get<Label>()) l->text = grouped(value);
}

void make_page_heading(Node& page, const std::string& hint, const std::string& counter_icon,
                       std::function<int()> read_counter) {
    Node* heading = make_node(page, "HEADING", {0, 482});
    Label* h =
        make_label(*heading, "LABEL_HINT", hint, {-110, 0}, {420, 44}, 28, kCaption, Font::NanumGothicBold);
    h->align = Align::Left;
    // Without an icon the heading is the hint alone, and read_counter is dropped unused.
    if (counter_icon.empty()) return;
    make_sprite(*heading, "COUNTER_BOX", "HUD_BOX", {228, 0}, {184, 64});
    make_sprite(*heading, "COUNTER_ICON", counter_icon, {162, 0}, {42, 42});
    Label* counter =
        make_label(*heading, "LABEL_COUNTER", "0", {250, 0}, {112, 46}, 34, kCream, Font::NanumSquareBold);
    // The label keeps its "0" until the mirror's first refresh with a reader.
    counter->node().add<CounterMirror>()->read = std::move(read_counter);
}

// Leaves the effect and price labels empty; the caller fills them through the returned pointers.
PurchaseRow make_purchase_row(Node& page, const std::string& name, float y, const std::string& badge,
                              const std::string& title, const std::string& notice_name,
                              const std::string& price_name, const std::string& price_icon,
                              Button::Handler on_click) {
    PurchaseRow row;
    row.button = make_button(page, name, "UPGRADE_ROW", {0, y}, {640, 104}, "", 32, std::move(on_click));
    Node& n = row.button->node();
    make_sprite(n, "BADGE", badge, {-268, 0}, {64, 64});
    // Spans x -216 to 124 (-46 ± 170), between the badge's right edge at -236 and the price box's
    // left edge at 144.
    Label* t = make_label(n, "LABEL_TITLE", title, {-46, 20}, {340, 40}, 30, kCream, Font::NanumSquareBold);
    t->align = Align::Left;
    row.notice = make_label(n, notice_name, "", {-46, -22}, {340, 38}, 30, kEffect, Font::NanumSquareBold);
    row.notice->align = Align::Left;
    Sprite* box = make_sprite(n, "PRICE_BOX", "UI_BUTTON", {226, 0}, {164, 70});
    // Icon and price are children of the box, so their offsets count from its centre: the price's
    // x of 16 is 242 in the row.
    make_sprite(box->node(), "PRICE_ICON", price_icon, {-48, 2}, {40, 40});
    row.price =
        make_label(box->node(), price_name, "", {16, 2}, {92, 48}, 32, rgb(0xFFFFFF), Font::NanumSquareBold);
    return row;
}

}  // namespace rimguard::scenes
