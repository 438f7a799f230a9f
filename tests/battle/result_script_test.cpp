// The result played by the built program from tests/scripts/result_after_fall.txt: a battle without
// towers until the base falls, the result popup, and the home button paying the doubled gains
// into the profile file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace {

// Every printed "what = value" line of a headless run on a fresh profile file, in order.
std::vector<std::pair<std::string, std::string>> run_script(const std::string& script, int& status) {
    const rimguard::tests::BinaryRun run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir(script));
    status = run.status;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const std::string& line : run.lines)
        if (size_t at = line.find(" = "); at != std::string::npos)
            lines.emplace_back(line.substr(0, at), line.substr(at + 3));
    return lines;
}

}  // namespace

TEST(ResultScript, after_the_base_falls_home_pays_the_doubled_gains_into_the_profile) {
    int status = 0;
    const auto lines = run_script("result_after_fall.txt", status);
    ASSERT_EQ(status, 0);
    std::map<std::string, std::vector<std::string>> seen;
    for (const auto& [what, value] : lines) seen[what].push_back(value);

    EXPECT_EQ(seen["state MNG_OBJECT._GAME_OVER"], std::vector<std::string>{"true"});
    EXPECT_EQ(seen["visible POPUP_RESULT/3_HOME"], std::vector<std::string>{"true"});
    EXPECT_EQ(seen["label POPUP_RESULT/2_ROUND/LABEL_ROUND"], std::vector<std::string>{"1"});
    EXPECT_EQ(seen["label POPUP_RESULT/4_DAMAGE/LABEL_DAMAGE"], std::vector<std::string>{"-"});
    EXPECT_EQ(seen["label POPUP_RESULT/4_TICKET/LABEL_GAIN"], std::vector<std::string>{"+6"});
    EXPECT_EQ(seen["label POPUP_RESULT/4_DIAMOND/LABEL_GAIN"], std::vector<std::string>{"+4"});
    EXPECT_EQ(seen["label POPUP_RESULT/4_LEVEL/EXP_BAR/LABEL_GAIN"], std::vector<std::string>{"+60"});
    // Before and after: 3 tickets, 2 diamonds and 30 experience, each doubled.
    EXPECT_EQ(seen["profile USER_TICKET"], (std::vector<std::string>{"4", "10"}));
    EXPECT_EQ(seen["profile USER_DIAMOND"], (std::vector<std::string>{"6", "10"}));
    EXPECT_EQ(seen["profile USER_EXP"], (std::vector<std::string>{"0", "60"}));
}
