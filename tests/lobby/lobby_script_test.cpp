// The lobby played by the built program: a fresh profile's first battle from the lobby and back
// (tests/scripts/lobby_first_battle.txt), won battles opening the modes after them
// (tests/scripts/lobby_clears_open_modes.txt), and quitting from the lobby.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

using rimguard::tests::printed_values;
using V = std::vector<std::string>;

// Runs the built program on small command scripts and compares what it prints with what the lobby
// should show. Each run is a separate process, so state passes between runs only through a profile
// file. A script's print commands give "kind name = value" lines; printed_values() picks out the
// values of one name in printing order, so a pair such as {"0", "6"} reads as before and after.
// The exit status tells whether the script ran through.
TEST(LobbyScript, a_fresh_profile_declines_the_tutorial_loses_an_unranked_battle_and_sees_its_gains) {
    const auto run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir("lobby_first_battle.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(printed_values(run.lines, "visible RESULT_TUTORIAL"), (V{"true", "false"}));
    EXPECT_EQ(printed_values(run.lines, "profile USER_TUTORIAL"), V{"1"});
    EXPECT_EQ(printed_values(run.lines, "label RESULT_START/LABEL_DIFFICULTY"),
              V{"(난이도 : 언랭크드 - 몬스터 체력 100%)"});
    EXPECT_EQ(printed_values(run.lines, "state MNG_DATA._GAME_MODE"), V{"100"});
    EXPECT_EQ(printed_values(run.lines, "state MNG_OBJECT._GAME_OVER"), V{"true"});
    // 100 experience, 3 tickets and 2 diamonds, doubled by the result: one level up.
    EXPECT_EQ(printed_values(run.lines, "label LABEL_LEVEL"), (V{"1", "2"}));
    EXPECT_EQ(printed_values(run.lines, "label LABEL_TICKET"), (V{"0", "6"}));
    EXPECT_EQ(printed_values(run.lines, "label LABEL_DIAMOND"), (V{"0", "4"}));
    EXPECT_EQ(printed_values(run.lines, "visible RESULT_SAVED"), V{"false"});
}

TEST(LobbyScript, won_battles_open_the_next_mode_and_the_first_iron_clear_asks_for_a_rating_once) {
    const auto run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir("lobby_clears_open_modes.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(printed_values(run.lines, "state MNG_OBJECT._ROUND_CLEARED"), (V{"true", "true"}));
    // The lock is printed twice, before and after the win that opens the mode; the BRONZE check
    // below works the same way for the IRON win.
    EXPECT_EQ(printed_values(run.lines, "visible 3_IRON/MODE_LOCK"), (V{"true", "false"}));
    EXPECT_EQ(printed_values(run.lines, "label 3_UNRANKD/LABEL_MODE_CLEAR"), V{"클리어 1회"});
    EXPECT_EQ(printed_values(run.lines, "label 3_IRON/LABEL_MODE_CLEAR"), V{"클리어 1회"});
    EXPECT_EQ(printed_values(run.lines, "visible 3_BRONZE/MODE_LOCK"), (V{"true", "false"}));
    // Not after the UNRANKED clear; after the IRON clear; not at the next lobby start.
    EXPECT_EQ(printed_values(run.lines, "visible RESULT_PLEASE"), (V{"false", "true", "false"}));
    // The stored key is what keeps the request from returning at the next lobby start.
    EXPECT_EQ(printed_values(run.lines, "profile USER_PLEASE"), V{"1"});
}

TEST(LobbyScript, the_quit_confirmation_ends_the_run_cleanly_with_the_profile_written) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("rimguard-quit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "quit.txt";
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before the program reads it.
    std::ofstream(script)
        << "set profile USER_TICKET 9\nscene 2_MAIN\ntap RESULT_TUTORIAL/5_CANCEL\nkey back\n"
           "tap RESULT_QUIT/BUTTON_QUIT\nprint profile USER_TICKET\n";
    const auto run = rimguard::tests::run_headless_script(script.string(), (dir / "p.db").string());
    EXPECT_EQ(run.status, 0);
    // The script's last line would print the tickets; empty output shows that the quit took effect
    // before it.
    EXPECT_EQ(run.out, "");  // nothing after the quit runs
    // A second process opens the same profile file, so these values can only come from what the
    // first one wrote. The tutorial key was set by declining the tutorial there.
    std::ofstream(dir / "read.txt") << "print profile USER_TICKET\nprint profile USER_TUTORIAL\n";
    const auto again =
        rimguard::tests::run_headless_script((dir / "read.txt").string(), (dir / "p.db").string());
    EXPECT_EQ(again.out, "profile USER_TICKET = 9\nprofile USER_TUTORIAL = 1\n");
    fs::remove_all(dir);
}

TEST(LobbyScript, a_script_holds_the_milestones_down_with_press_and_lifts_with_release) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rimguard-press-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The whole area, a board and either of a board's labels hold the milestones down alike.
    std::string script = "set profile USER_TUTORIAL 1\nscene 2_MAIN\n", want;
    for (const char* where :
         {"ARCHIVE", "ARCHIVE_9", "ARCHIVE_4/LABEL_ARCHIVE", "ARCHIVE_0/LABEL_ARCHIVE_ENABLE"}) {
        script += std::string("press ") + where +
                  "\nprint label ARCHIVE_1/LABEL_ARCHIVE\nrelease\n"
                  "print label ARCHIVE_9/LABEL_ARCHIVE\n";
        want +=
            "label ARCHIVE_1/LABEL_ARCHIVE = 게임 시작시 +50 골드 지급\n"
            "label ARCHIVE_9/LABEL_ARCHIVE = 100 레벨 달성\n";
    }
    // The extra press at the end is meant to fail, after the four good ones have printed their
    // lines.
    std::ofstream(dir / "press.txt") << script << "press 3_IRON\n";
    const auto run =
        rimguard::tests::run_headless_script((dir / "press.txt").string(), "", rimguard::tests::Stderr::Keep);
    // The failed command adds nothing to standard output, so the text still matches exactly; its
    // message goes to standard error.
    EXPECT_EQ(run.out, want);
    // run.status is a raw wait status, so the exit code has to be taken out of it; only the
    // comparison with 0 works directly.
    EXPECT_EQ(WEXITSTATUS(run.status), 2);  // a plain button takes taps, not presses
    EXPECT_NE(run.err.find("3_IRON does not answer a press"), std::string::npos) << run.err;
    fs::remove_all(dir);
}
