// The frame-time overlay, the scroll-list cell narrowing and the fill tween.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween_fillamount.h"
#include "scenes/check_fps.h"
#include "scenes/mng_grid.h"

using namespace engine;
using namespace rimguard;

TEST_F(EngineTest, the_overlay_settles_on_the_frame_time_and_prints_it) {
    auto* fps = root().create_child("FPS")->add<CheckFPS>();
    // 300 frames at 1/60 s are five seconds, enough for the smoothed value to come within 1e-5 of
    // 0.016667 s.
    frames(300);
    EXPECT_NEAR(fps->smoothed_delta_time(), 1.0f / 60, 1e-5);
    EXPECT_EQ(fps->node().get<Label>()->text, "16.7 ms (60 fps)");
    EXPECT_EQ(fps->fFont_Size, 50);
    // The font size setting is a divisor: 2 * 1280 = 2560, and 2560 / 50 in integers gives 51.
    EXPECT_EQ(fps->node().get<Label>()->font_size, (2 * 1280) / 50);
    e.set_time_scale(0);  // unscaled: a paused game still measures frames
    frames(10);
    EXPECT_EQ(fps->node().get<Label>()->text, "16.7 ms (60 fps)");
    // A window says how long its frames really take; the fixed game step does not count then.
    e.set_clock_frame_time(0.025);
    // The smoothed value still holds 1/60 s, so it needs another long run of frames to reach 0.025
    // s, where 1 / 0.025 gives 40 fps.
    frames(300);
    EXPECT_EQ(fps->node().get<Label>()->text, "25.0 ms (40 fps)");
}

TEST(CheckFPS, formats_rounding_halves_away_from_zero) {
    EXPECT_EQ(CheckFPS::format(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(CheckFPS::format(1.0f / 30), "33.3 ms (30 fps)");
}

// The expected widths fit 390 minus half the absolute offset, with a lower bound of 195 and halves
// rounded to the even number: 1 gives 389.5 and so 390, 3 gives 388.5 and so 388, and 500 would
// give 140 but stops at 195.
TEST(MNG_GRID, cell_width_narrows_with_the_distance_from_the_centre) {
    struct Case {
        float offset;
        int width;
    } cases[] = {{0, 390}, {100, 340}, {-100, 340}, {390, 195}, {500, 195}, {1, 390}, {3, 388}};
    for (auto c : cases) EXPECT_EQ(MNG_GRID::width_for(c.offset), c.width) << c.offset;
}

TEST_F(EngineTest, a_grid_cell_follows_the_panel_scroll) {
    Node* panel = root().create_child("PANEL");
    auto* p = panel->add<Panel>();
    Node* grid = panel->create_child("GRID");
    Node* cell = grid->create_child("CELL");
    // 390 - 400 / 2 would be 190, so the lower bound of 195 applies until the panel scrolls.
    cell->local_position.x = 400;
    auto* w = cell->add<Sprite>();
    cell->add<MNG_GRID>();
    frames(1);
    EXPECT_EQ(w->size.x, 195);
    p->clip_offset.x = 300;  // scrolled: the cell is now 100 from the centre
    frames(1);
    EXPECT_EQ(w->size.x, 340);
}

TEST_F(EngineTest, a_fill_tween_hides_its_sprite_at_zero_and_shows_it_again) {
    Node* gauge = root().create_child("GAUGE");
    auto* s = gauge->add<Sprite>();
    s->fill_amount = 1;
    engine::TweenFillamount::Begin(*gauge, 0.5f, 0.0f);
    // 15 frames are 0.25 s, half of the 0.5 s tween from 1 to 0, so the fill should be about 0.5.
    frames(15);
    EXPECT_NEAR(s->fill_amount, 0.5f, 0.01f);
    EXPECT_TRUE(s->visible_by_fill());
    frames(15);
    EXPECT_FLOAT_EQ(s->fill_amount, 0.0f);
    EXPECT_FALSE(s->visible_by_fill());
    engine::TweenFillamount::Begin(*gauge, 1.0f, 0.8f);
    frames(60);
    EXPECT_NEAR(s->fill_amount, 0.8f, 1e-5);
    EXPECT_TRUE(s->visible_by_fill());
}

TEST_F(EngineTest, a_fill_tween_without_a_sprite_says_so_and_disables_itself) {
    Node* n = root().create_child("NO_SPRITE");
    auto* t = n->add<engine::TweenFillamount>();
    t->play();
    frames(1);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->amount(), 0.0f);
    t->set_amount(0.5f);  // no sprite: nothing happens
    bool said = false;
    // The |= keeps an earlier match when other lines follow it in the log.
    for (auto& l : e.log_lines()) said |= l == "TweenFillamount needs an UISprites to work with";
    EXPECT_TRUE(said);
}
