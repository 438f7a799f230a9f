// The window build draws the game and writes screenshots (run under Xvfb by the test command;
// skipped where there is no display).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the binary for a screenshot of a script; the PNG's size in bytes, or -1.
long screenshot(const std::string& script, const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("rimguard-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / (name + ".png");
    std::string cmd = std::string(RIMGUARD_BINARY) + " --screenshot " + png.string() + " --frames 2 --script " +
                      std::string(RIMGUARD_SCRIPT_DIR) + "/" + script + " --profile " + (dir / (name + ".db")).string() +
                      " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    long size = (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(png)) ? static_cast<long>(fs::file_size(png)) : -1;
    fs::remove_all(dir);
    return size;
}

}  // namespace

TEST(Screenshot, the_logo_a_battle_in_full_swing_and_a_tutorial_step_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    // A drawn frame of a 720 x 1280 screen with sprites and text compresses to tens of kilobytes;
    // a blank one to a few hundred bytes.
    EXPECT_GT(screenshot("logo_screen.txt", "logo"), 20000);
    EXPECT_GT(screenshot("battle_in_full_swing.txt", "battle"), 20000);
    EXPECT_GT(screenshot("tutorial_first_step.txt", "tutorial"), 20000);
}

TEST(Screenshot, the_lobby_fresh_and_grown_its_start_panel_a_relic_draw_and_the_ticket_page_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    for (const char* name : {"lobby_fresh", "lobby_grown", "lobby_start_panel", "lobby_relic_draw", "lobby_ticket_page"})
        EXPECT_GT(screenshot(std::string(name) + ".txt", name), 20000) << name;
}

// A boss round, the menu and the pause popup with a notice on show, and the select popup filling slot 5.
TEST(Screenshot, the_battle_overlays_with_notices_and_the_select_popup_are_drawn_to_png) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    for (const char* name :
         {"battle_boss_notice", "battle_menu_notice", "battle_pause_notice", "battle_select_slot_5"})
        EXPECT_GT(screenshot(std::string(name) + ".txt", name), 20000) << name;
}

TEST(Screenshot, drawing_only_what_changed_leaves_the_window_as_a_whole_redraw_would) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("rimguard-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cmd = std::string(RIMGUARD_BINARY) + " --render-bench --frames 90 --script " +
                      std::string(RIMGUARD_SCRIPT_DIR) + "/../../bench/busy_battle.txt --profile " +
                      (dir / "bench.db").string() + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    fs::remove_all(dir);
    EXPECT_NE(out.find("render median"), std::string::npos) << out;
    EXPECT_NE(out.find("the window against a whole redraw: 0 pixels differ"), std::string::npos) << out;
}
