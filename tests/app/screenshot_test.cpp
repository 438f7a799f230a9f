// The window build draws the game and writes screenshots (run under Xvfb by the test command;
// skipped where there is no display); a few pixels of what was drawn are checked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/png_image.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using rimguard::tests::PngImage;
using rimguard::tests::Rgba;

namespace {

struct Shot {
    long bytes = -1;  // the PNG's size, -1 when the run failed or wrote nothing
    PngImage image;
};

// Runs the binary for a screenshot of a script and reads the PNG back.
Shot screenshot(const std::string& script, const std::string& name) {
    using rimguard::tests::quoted;
    fs::path dir = fs::temp_directory_path() / ("rimguard-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / (name + ".png");
    const rimguard::tests::BinaryRun run = rimguard::tests::run_program(
        RIMGUARD_BINARY, "--screenshot " + quoted(png.string()) + " --frames 2 --script " +
                             quoted(rimguard::tests::script_in_dir(script)) + " --profile " +
                             quoted((dir / (name + ".db")).string()) + " >/dev/null");
    Shot shot;
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 && fs::exists(png)) {
        shot.bytes = static_cast<long>(fs::file_size(png));
        shot.image = rimguard::tests::read_png(png.string());
    }
    fs::remove_all(dir);
    return shot;
}

// The gold of titles, frames and the gold count (FFC60B), give or take the font's edges.
bool gold(Rgba p) {
    return p.r > 200 && p.g > 150 && p.g < 230 && p.b < 90;
}
int brightness(Rgba p) {
    return p.r + p.g + p.b;
}
int gold_pixels(const PngImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += gold(img.at(x, y));
    return n;
}
// The portrait screen, with the dark backdrop in its corner; false when the size is wrong.
bool portrait_screen(const PngImage& img) {
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.height, 1280);
    if (img.width != 720 || img.height != 1280) return false;
    EXPECT_LT(brightness(img.at(5, 5)), 120) << "the backdrop's corner";
    return true;
}

}  // namespace

TEST(Screenshot, the_logo_a_battle_in_full_swing_and_a_tutorial_step_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    // A drawn frame of a 720 x 1280 screen with sprites and text compresses to tens of kilobytes;
    // a blank one to a few hundred bytes.
    const Shot logo = screenshot("logo_screen.txt", "logo");
    const Shot battle = screenshot("battle_in_full_swing.txt", "battle");
    const Shot tutorial = screenshot("tutorial_first_step.txt", "tutorial");
    EXPECT_GT(logo.bytes, 20000);
    EXPECT_GT(battle.bytes, 20000);
    EXPECT_GT(tutorial.bytes, 20000);

    if (portrait_screen(logo.image)) {
        EXPECT_GT(gold_pixels(logo.image, 100, 610, 620, 710), 2000) << "the golden title";
    }
    if (portrait_screen(battle.image)) {
        EXPECT_GT(gold_pixels(battle.image, 100, 95, 200, 155), 100) << "the gold count";
    }
    if (portrait_screen(tutorial.image)) {
        EXPECT_TRUE(gold(tutorial.image.at(30, 1230))) << "the frame round the draw button";
        EXPECT_GT(brightness(tutorial.image.at(185, 1215)), 2 * brightness(tutorial.image.at(530, 1215)))
            << "the framed button lit, the menu button beside it dimmed";
    }
}

// The tutorial steps whose screen once contradicted their text: after the merge the upgrade page
// button is framed in the menu's top row, and so is the row with the MAGIC tower the merge made;
// in the heal step the frames round the hit points lie inside the screen's left edge.
TEST(Screenshot,
     the_tutorial_frames_the_top_page_button_the_merged_tower_and_the_hurt_base_inside_the_screen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot merged = screenshot("tutorial_merged_tower.txt", "tutorial_merged");
    const Shot heal = screenshot("tutorial_heal_step.txt", "tutorial_heal");
    if (portrait_screen(merged.image)) {
        EXPECT_GT(gold_pixels(merged.image, 140, 80, 292, 96), 400) << "the frame's top edge, near the top";
        EXPECT_EQ(gold_pixels(merged.image, 140, 1160, 292, 1280), 0) << "nothing framed at the bottom";
        EXPECT_GT(gold_pixels(merged.image, 110, 620, 130, 720), 300) << "the MAGIC row's frame";
    }
    if (portrait_screen(heal.image)) {
        const Rgba edge = heal.image.at(2, 207);
        EXPECT_TRUE(edge.r > 230 && edge.g > 60 && edge.g < 120 && edge.b < 110)
            << "the red frame round the hit points starts inside the screen";
        EXPECT_TRUE(gold(heal.image.at(7, 207))) << "and the gold one within it";
    }
}

// A lost battle's result: its heading is red (it says "패배" and where the base fell) and the
// reason for the x2 sticker stands in gold under the diamond row.
TEST(Screenshot, the_result_of_a_lost_battle_says_so_in_red_and_why_its_gains_were_doubled) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot lost = screenshot("result_lost_heading.txt", "result_lost");
    if (!portrait_screen(lost.image)) return;
    int red = 0;
    for (int y = 96; y < 156; ++y)
        for (int x = 300; x < 420; ++x) {
            const Rgba p = lost.image.at(x, y);
            red += p.r > 220 && p.g > 60 && p.g < 120 && p.b < 110;
        }
    EXPECT_GT(red, 600) << "the red heading";
    EXPECT_EQ(gold_pixels(lost.image, 300, 96, 420, 156), 0) << "not the gold of a win";
    EXPECT_GT(gold_pixels(lost.image, 480, 1036, 650, 1072), 300) << "what doubled the gains";
}

TEST(Screenshot,
     the_lobby_fresh_and_grown_its_start_panel_a_relic_draw_and_the_ticket_page_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    for (const char* name :
         {"lobby_fresh", "lobby_grown", "lobby_start_panel", "lobby_relic_draw", "lobby_ticket_page"})
        EXPECT_GT(screenshot(std::string(name) + ".txt", name).bytes, 20000) << name;
}

// A boss round, the menu and the pause popup with a notice on show, and the select popup filling slot 5.
TEST(Screenshot, the_battle_overlays_with_notices_and_the_select_popup_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    for (const char* name :
         {"battle_boss_notice", "battle_menu_notice", "battle_pause_notice", "battle_select_slot_5"})
        EXPECT_GT(screenshot(std::string(name) + ".txt", name).bytes, 20000) << name;
}

// The mark's green (3DFF7A) frame, give or take the edges.
static int green_pixels(const PngImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = img.at(x, y);
            n += p.g > 200 && p.r < 120 && p.b < 160;
        }
    return n;
}

// A drawn frame of the whole 720 x 1280 screen.
static bool drawn_full_size(const Shot& shot) {
    return shot.bytes > 20000 && shot.image.width == 720 && shot.image.height == 1280;
}

// Two fireballs in the inventory and one in slot 1 used to read "2" with nothing to hint at the
// merge: now the fireball's and the knife's cells are framed green, the spear's (two) is not.
TEST(Screenshot, the_cells_that_can_merge_are_marked_on_the_tower_page) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot shot = screenshot("battle_merge_marked.txt", "battle_merge_marked");
    ASSERT_TRUE(drawn_full_size(shot));
    // The first NORMAL row's cells stand at x 165 + 98 i, y 572 (under the page buttons), each 92
    // pixels wide.
    auto cell = [&](int i) { return green_pixels(shot.image, 115 + 98 * i, 522, 215 + 98 * i, 622); };
    EXPECT_GT(cell(0), 400) << "the fireball, two held and one equipped";
    EXPECT_GT(cell(2), 400) << "the knife, three held";
    EXPECT_LT(cell(4), 40) << "the spear, two in all";
}

// Round 45 used to bury its red bars on red bodies, over the towers and the base: now the bars
// (bright yellow on a dark, white-rimmed back) lie above the crowd and the base's gem stays on top.
TEST(Screenshot, the_crowded_round_45_keeps_every_bar_and_the_base_in_sight) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot shot = screenshot("battle_round_45_crowd.txt", "battle_round_45_crowd");
    ASSERT_TRUE(drawn_full_size(shot));
    int bar = 0;  // the bars' yellow (FFD23F) within the arena
    for (int y = 300; y < 1000; ++y)
        for (int x = 0; x < 720; ++x) {
            const Rgba p = shot.image.at(x, y);
            bar += p.r > 225 && p.g > 180 && p.g < 230 && p.b < 110;
        }
    EXPECT_GT(bar, 3000) << "the crowd's bars";
    const Rgba gem = shot.image.at(360, 640);
    EXPECT_GT(gem.b, gem.r + 60) << "the base's blue gem at the centre";
}

TEST(Screenshot, drawing_only_what_changed_leaves_the_window_as_a_whole_redraw_would) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("rimguard-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    using rimguard::tests::quoted;
    const std::string out =
        rimguard::tests::run_program(
            RIMGUARD_BINARY, "--render-bench --frames 90 --script " +
                                 quoted(std::string(RIMGUARD_SCRIPT_DIR) + "/../../bench/busy_battle.txt") +
                                 " --profile " + quoted((dir / "bench.db").string()))
            .out;
    fs::remove_all(dir);
    EXPECT_NE(out.find("render median"), std::string::npos) << out;
    EXPECT_NE(out.find("the window against a whole redraw: 0 pixels differ"), std::string::npos) << out;
}

// The popup of an equipped tower used to cover the arena with the menu: now the menu steps aside,
// the change popup docks at the bottom and the knife's reach (2.6, short of the rim) is a
// pale ring round the base, 260 pixels out, with the popup's gold name under the arena.
TEST(Screenshot, an_equipped_towers_popup_leaves_its_range_in_sight_on_the_arena) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot shot = screenshot("battle_range_circle.txt", "battle_range_circle");
    ASSERT_TRUE(drawn_full_size(shot));
    auto ring = [&](int x0, int x1) {
        int n = 0;
        for (int y = 630; y < 650; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = shot.image.at(x, y);
                n += p.r > 130 && p.g > 170 && p.b > 170 && std::abs(p.g - p.b) < 30;
            }
        return n;
    };
    EXPECT_GT(ring(90, 120), 40) << "the ring's left edge";
    EXPECT_GT(ring(600, 630), 40) << "and its right edge";
    EXPECT_EQ(ring(140, 580) + ring(0, 60), 0) << "nothing of it elsewhere on that row";
    EXPECT_GT(gold_pixels(shot.image, 250, 860, 470, 940), 300) << "the knife's name, docked at the bottom";
}

// A crowded round with the damage numbers on, against the same battle with them switched on and
// off again: the numbers are drawn over the arena, and nothing else on the screen differs.
TEST(Screenshot, damage_numbers_rise_over_the_arena_and_change_nothing_else) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    const Shot on = screenshot("battle_damage_numbers.txt", "battle_damage_numbers");
    const Shot off = screenshot("battle_damage_numbers_off.txt", "battle_damage_numbers_off");
    ASSERT_TRUE(drawn_full_size(on) && drawn_full_size(off));
    auto differing = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 720; ++x) {
                const Rgba p = on.image.at(x, y), q = off.image.at(x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        return n;
    };
    EXPECT_GT(differing(280, 1000), 3000) << "the numbers over the crowd";
    EXPECT_LT(differing(0, 260) + differing(1010, 1280), 100) << "the HUD as it was";
}
