// UI kit: taps reach only the topmost active, enabled button, handlers get the pressed node;
// tweens of scale; colour tags.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/color_tags.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"

using namespace engine;

namespace {
// A button of `size` pixels at pixel position `pos` under a root scaled to pixels.
Button* button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, std::string* pressed) {
    Node* n = parent.create_child(name);
    n->local_position = {pos.x, pos.y, 0};
    n->add<Sprite>()->size = size;
    auto* b = n->add<Button>();
    // The handler keeps the pointer, so the string must outlive the button. In these tests it is a
    // fixture member.
    b->on_click = [pressed](Node& node) { *pressed = node.name(); };
    return b;
}
}  // namespace

// Puts a UI root in the engine and turns a tap into the name of the button that took it. Screen
// points are pixels with (360, 640) at the UI's origin; screen y grows downwards while node y
// grows upwards.
struct TapTest : EngineTest {
    Node* ui = nullptr;
    std::string pressed;
    void SetUp() override {
        ui = root().create_child("UI");
        ui->local_scale = {0.01f, 0.01f, 1};
    }
    void tap(float x, float y) {
        // Cleared first, so an empty string afterwards means no button took this tap, not that an
        // older name was left.
        pressed.clear();
        e.queue_tap({x, y});
        frames(1);
    }
};

TEST_F(TapTest, the_handler_receives_its_node_and_the_topmost_button_wins) {
    button(*ui, "under", {0, 0}, {200, 200}, &pressed);
    button(*ui, "over", {50, 0}, {100, 100}, &pressed);
    // Pixel 410 is x = 50 in the UI, inside both buttons. "over" spans only 0 to 100, so the tap
    // at -80 below falls to "under".
    tap(360 + 50, 640);
    EXPECT_EQ(pressed, "over");
    tap(360 - 80, 640);
    EXPECT_EQ(pressed, "under");
    tap(10, 10);
    EXPECT_EQ(pressed, "");
}

TEST_F(TapTest, hidden_and_disabled_buttons_take_no_tap_and_blockers_swallow_it) {
    button(*ui, "under", {0, 0}, {200, 200}, &pressed);
    Button* over = button(*ui, "over", {0, 0}, {100, 100}, &pressed);
    over->is_enabled = false;
    tap(360, 640);
    EXPECT_EQ(pressed, "");  // a disabled button on top keeps the tap
    // Unlike a disabled button, an inactive one no longer covers what lies beneath it.
    over->node().set_active(false);
    tap(360, 640);
    EXPECT_EQ(pressed, "under");
    Node* dim = ui->create_child("dim");
    // As large as the screen, so the tap lands on the blocker, which has no handler and leaves
    // `pressed` empty.
    dim->add<Sprite>()->size = {720, 1280};
    dim->add<InputBlocker>();
    tap(360, 640);
    EXPECT_EQ(pressed, "");
}

TEST_F(TapTest, a_rotated_and_scaled_button_is_hit_in_its_own_frame) {
    Button* b = button(*ui, "bar", {0, 0}, {300, 40}, &pressed);
    b->node().local_rotation.z = 90;  // now tall and thin
    // After the turn the bar reaches 150 up and down but only 20 sideways: 120 above the centre
    // hits, 120 to the right misses.
    tap(360, 640 - 120);
    EXPECT_EQ(pressed, "bar");
    tap(360 + 120, 640);
    EXPECT_EQ(pressed, "");
}

TEST_F(EngineTest, a_scale_tween_runs_in_game_time_and_finishes) {
    Node* n = root().create_child("n");
    auto* t = TweenScale::begin(*n, 0.5f, {2, 2, 1});
    // Half of the 30-frame tween: the scale is halfway from 1 to 2.
    frames(15);
    EXPECT_NEAR(n->local_scale.x, 1.5f, 0.01f);
    e.set_time_scale(0);
    frames(30);
    EXPECT_NEAR(n->local_scale.x, 1.5f, 0.01f);
    e.set_time_scale(1);
    frames(15);
    // The end value is exact, not merely near, so no rounding from the steps is left behind.
    EXPECT_FLOAT_EQ(n->local_scale.x, 2.0f);
    EXPECT_TRUE(t->finished());
}

TEST(ColorTags, split_text_into_coloured_runs_and_keep_malformed_tags) {
    auto runs = parse_color_tags("[FFC60B]골드[-] 20 [zz]");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "골드");
    EXPECT_TRUE(runs[0].has_color);
    EXPECT_NEAR(runs[0].color.g, 0xC6 / 255.0f, 1e-6);
    // "[zz]" is no valid tag, so it stays in the text and starts no run of its own.
    EXPECT_EQ(runs[1].text, " 20 [zz]");
    EXPECT_FALSE(runs[1].has_color);
    // Tags may nest: each "[-]" closes one colour, and both are removed along with the openings.
    EXPECT_EQ(strip_color_tags("[FF0000]a[00FF00]b[-]c[-]d"), "abcd");
}

TEST_F(TapTest, a_held_button_hears_the_press_and_the_lift_wherever_the_finger_is_lifted) {
    std::vector<std::string> heard;
    Button* hold = button(*ui, "hold", {0, 0}, {200, 200}, &pressed);
    // These handlers capture `heard` by reference, so it is declared before the buttons and
    // outlives the frames run here.
    hold->on_press = [&](Node& n) { heard.push_back("press " + n.name()); };
    hold->on_release = [&](Node& n) { heard.push_back("release " + n.name()); };
    button(*ui, "plain", {0, 300}, {100, 100}, &pressed);

    e.queue_press({360, 640});
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"press hold"});
    e.queue_release();  // lifted over another button: the held one still hears it
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"press hold", "release hold"}));
    e.queue_release();          // a second lift reaches nobody
    // Pixel 340 is y = 300 in the UI, the centre of "plain".
    e.queue_press({360, 340});  // a button without a press handler ignores presses
    frames(1);
    EXPECT_EQ(heard.size(), 2u);
    // A press and a lift are not a tap: on_click of either button stays silent.
    EXPECT_EQ(pressed, "");
}
