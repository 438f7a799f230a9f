// The window in English (run under Xvfb by the test command; skipped where there is no display):
// the lobby, the battle, the tutorial's first step and the result popup are drawn with their
// English texts, and on the screens of the scripts every label fits its box at 540x960 and
// 1080x1920 in both languages (the window says on stderr which text fits only below the size a
// label may shrink to).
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
using rimguard::tests::quoted;

namespace {

struct Shot {
    bool ok = false;
    std::string err;  // what the window said on stderr
    PngImage image;
};

Shot screenshot(const std::string& script, const std::string& language, const std::string& window = "") {
    const fs::path dir = fs::temp_directory_path() / ("rimguard-shot-language-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png", profile = dir / "p.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(profile.string() + suffix);
    std::string args = "--screenshot " + quoted(png.string()) + " --frames 2 --script " +
                       quoted(rimguard::tests::script_in_dir(script)) + " --profile " +
                       quoted(profile.string()) + " --language " + language;
    if (!window.empty()) args += " --window " + window;
    const auto run =
        rimguard::tests::run_program(RIMGUARD_BINARY, args + " >/dev/null", rimguard::tests::Stderr::Keep);
    Shot shot;
    shot.err = run.err;
    shot.ok = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 && fs::exists(png);
    if (shot.ok) shot.image = rimguard::tests::read_png(png.string());
    fs::remove_all(dir);
    return shot;
}

// Pixels that differ between two pictures of one size in a band of rows.
int differing(const PngImage& a, const PngImage& b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return n;
}

}  // namespace

TEST(ScreenshotLanguage, the_lobby_the_battle_the_tutorial_and_the_result_are_drawn_in_english) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    // Each screen, with the band of rows where its texts are (in 720 x 1280 pixels): the lobby's
    // tab captions, the battle's buttons under the arena, the tutorial's box, the result's rows.
    struct Screen {
        const char* script;
        int y0, y1;
    };
    for (const Screen& s :
         {Screen{"lobby_grown.txt", 1210, 1260}, Screen{"battle_in_full_swing.txt", 1100, 1280},
          Screen{"tutorial_first_step.txt", 0, 1280}, Screen{"result_lost_heading.txt", 100, 1150}}) {
        const Shot ko = screenshot(s.script, "ko"), en = screenshot(s.script, "en");
        ASSERT_TRUE(ko.ok && en.ok) << s.script << ": " << ko.err << en.err;
        ASSERT_EQ(en.image.width, 720);
        ASSERT_EQ(en.image.height, 1280);
        // The texts changed where they stand; the screen around them is the same picture.
        EXPECT_GT(differing(ko.image, en.image, s.y0, s.y1), 400) << s.script;
        EXPECT_LT(differing(ko.image, en.image, 0, 1280), 720 * 1280 / 4) << s.script;
    }
}

TEST(ScreenshotLanguage, every_label_fits_its_box_in_both_languages_on_small_and_large_screens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under xvfb-run)";
    for (const char* script :
         {"lobby_grown.txt", "lobby_start_panel.txt", "lobby_relic_draw.txt", "lobby_ticket_page.txt",
          "lobby_language.txt", "battle_in_full_swing.txt", "battle_menu_notice.txt",
          "battle_select_slot_5.txt", "battle_range_circle.txt", "tutorial_first_step.txt",
          "result_lost_heading.txt", "battle_pause_notice.txt", "battle_report.txt"})
        for (const char* language : {"ko", "en"})
            for (const char* window : {"540x960", "1080x1920"}) {
                const Shot shot = screenshot(script, language, window);
                ASSERT_TRUE(shot.ok) << script << " " << language << " " << window << ": " << shot.err;
                EXPECT_EQ(shot.err.find("fits its"), std::string::npos)
                    << script << " " << language << " " << window << ":\n"
                    << shot.err;
            }
}
