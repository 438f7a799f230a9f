// The battle played by the built program from the headless scripts in tests/scripts: a battle
// whose rounds climb with two towers, one whose base falls without towers, and the battle's own
// buttons. The first two depend on the tower and round balance, so they check what must hold
// (the round never goes back and climbs; the base falls and the battle ends); the controls
// script depends on nothing but the scene and is compared line by line with its .out file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

using ScriptRun = rimguard::tests::BinaryRun;

// Runs the program headless on a fresh profile file with one script of tests/scripts.
ScriptRun run_script(const std::string& script) {
    return rimguard::tests::run_headless_script(rimguard::tests::script_in_dir(script));
}

// The values printed for one field ("state MNG_OBJECT._ROUND = 3" -> "3"), in order.
std::vector<std::string> values(const ScriptRun& run, const std::string& what) {
    return rimguard::tests::printed_values(run.lines, what);
}

}  // namespace

TEST(BattleScript, two_normal_towers_make_the_rounds_climb) {
    ScriptRun run = run_script("battle_rounds_climb.txt");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> rounds = values(run, "state MNG_OBJECT._ROUND");
    ASSERT_EQ(rounds.size(), 5u);
    EXPECT_EQ(rounds.front(), "0");
    for (size_t i = 1; i < rounds.size(); ++i) EXPECT_LE(std::stoi(rounds[i - 1]), std::stoi(rounds[i])) << i;
    EXPECT_GE(std::stoi(rounds.back()), 4) << "two minutes of play clear the first rounds";
    EXPECT_EQ(values(run, "state MNG_OBJECT._GAME_OVER"), std::vector<std::string>{"false"});
}

TEST(BattleScript, without_towers_the_base_falls_and_the_battle_ends) {
    ScriptRun run = run_script("battle_base_falls.txt");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(values(run, "state MNG_OBJECT._GAME_OVER"), (std::vector<std::string>{"false", "true"}));
    EXPECT_EQ(values(run, "visible PARENT_MONSTER"), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(values(run, "state MNG_OBJECT._ROUND"), std::vector<std::string>{"0"});
}

TEST(BattleScript, the_battle_buttons_print_what_their_expected_output_says) {
    ScriptRun run = run_script("battle_controls.txt");
    ASSERT_EQ(run.status, 0);
    std::ifstream expected_file(std::string(RIMGUARD_SCRIPT_DIR) + "/battle_controls.out");
    ASSERT_TRUE(expected_file);
    std::vector<std::string> expected;
    for (std::string line; std::getline(expected_file, line);) expected.push_back(line);
    EXPECT_EQ(run.lines, expected);
}
