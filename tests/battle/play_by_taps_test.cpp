// The built program plays tests/scripts/play_by_taps.txt headless: a battle from its start by taps
// alone (draw, equip, fight, buy a slot, draw more, merge, equip again, upgrade). The runner stops
// at the first tap that finds no control or hits a covered one, so a clean exit means every
// control was there and took its tap; the printed counts, gold and slots then must add up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

// `output` is everything the run printed, error output included, for the failure messages.
struct ScriptRun {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;
};

ScriptRun run_script(const std::string& script) {
    rimguard::tests::BinaryRun r = rimguard::tests::run_headless_script(
        rimguard::tests::script_in_dir(script), "", rimguard::tests::Stderr::Merge);
    return {r.status, r.out, r.lines};
}

// The steps of the script, in order; each prints one block of the same fields.
enum Step {
    kStart,
    kDraw,
    kEquip,
    kFight,
    kBuySlot,
    kDrawMore,
    kEquipMore,
    kMerge,
    kEquipAgain,
    kUpgrade,
    kSteps
};

class PlayByTaps : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { run = new ScriptRun(run_script("play_by_taps.txt")); }
    static void TearDownTestSuite() { delete run; }
    static ScriptRun* run;

    // Every printed value of one field ("state MNG_OBJECT._MONEY"), in order.
    static std::vector<std::string> values(const std::string& what) {
        return rimguard::tests::printed_values(run->lines, "state " + what);
    }
    static int number(const std::string& what, int step) { return std::stoi(values(what).at(step)); }
    static std::string text(const std::string& what, int step) { return values(what).at(step); }
    static int held(const char* rarity, int step) {
        int n = 0;
        for (int i = 0; i < 6; ++i)
            n += number("MNG_OBJECT." + std::string(rarity) + "_TOWER[" + std::to_string(i) + "]", step);
        return n;
    }
    static int equipped(int step) {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += text("MNG_TOWER.EQUIP_TOWER[" + std::to_string(i) + "]", step) != "NULL";
        return n;
    }
    static int gold(int step) { return number("MNG_OBJECT._MONEY", step); }
};

ScriptRun* PlayByTaps::run = nullptr;

}  // namespace

TEST_F(PlayByTaps, every_tap_finds_its_control_and_each_step_prints_its_block) {
    ASSERT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(values("MNG_OBJECT._MONEY").size(), static_cast<size_t>(kSteps));
    EXPECT_EQ(values("MNG_TOWER.EQUIP_TOWER[3]").size(), static_cast<size_t>(kSteps));
}

TEST_F(PlayByTaps, draws_and_equips_move_towers_without_losing_any) {
    ASSERT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(held("NORMAL", kStart) + equipped(kStart), 0);
    // 20 starting gold: two draws, the third refused.
    EXPECT_EQ(gold(kDraw), gold(kStart) - 20);
    EXPECT_EQ(held("NORMAL", kDraw), 2);
    // Both go into the two open slots.
    EXPECT_EQ(held("NORMAL", kEquip), 0);
    EXPECT_EQ(equipped(kEquip), 2);
    EXPECT_NE(text("MNG_TOWER.EQUIP_TOWER[0]", kEquip), "NULL");
    EXPECT_NE(text("MNG_TOWER.EQUIP_TOWER[1]", kEquip), "NULL");
    ASSERT_GE(gold(kFight), 10 + 110 + 10)
        << "the fight must pay for a slot, eleven draws and an upgrade: lengthen its wait";
    // Eleven more, then one into the bought slot.
    EXPECT_EQ(held("NORMAL", kDrawMore) + equipped(kDrawMore), 13);
    EXPECT_EQ(equipped(kEquipMore), 3);
    EXPECT_EQ(held("NORMAL", kEquipMore), 10);
}

TEST_F(PlayByTaps, the_slot_costs_ten_gold_through_its_popup) {
    ASSERT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(text("MNG_OBJECT.EQUIP[2]", kFight), "false");
    EXPECT_EQ(text("MNG_OBJECT.EQUIP[2]", kBuySlot), "true");
    EXPECT_EQ(text("MNG_OBJECT.EQUIP[3]", kBuySlot), "false");
    EXPECT_EQ(gold(kBuySlot), gold(kFight) - 10);
    std::vector<std::string> price;
    for (const std::string& l : run->lines)
        if (l.rfind("label POPUP_EQUIP/LABEL_EQUIP_PRICE = ", 0) == 0)
            price.push_back(l.substr(l.find('=') + 2));
    EXPECT_EQ(price, std::vector<std::string>{"10"});
}

TEST_F(PlayByTaps, merges_turn_three_normal_towers_into_one_magic_tower) {
    ASSERT_EQ(run->status, 0) << run->output;
    const int before = held("NORMAL", kEquipMore) + equipped(kEquipMore);
    const int made = held("MAGIC", kMerge);
    EXPECT_GE(made, 1) << "13 NORMAL towers hold three of one kind";
    EXPECT_EQ(held("NORMAL", kMerge) + equipped(kMerge), before - 3 * made);
    EXPECT_EQ(held("MAGIC", kEquipMore), 0);
    // The slots a merge emptied fill again from the rest.
    const int normals = held("NORMAL", kMerge) + equipped(kMerge);
    EXPECT_EQ(equipped(kEquipAgain), std::min(3, normals));
}

TEST_F(PlayByTaps, the_upgrade_page_sells_a_normal_upgrade_and_the_battle_goes_on) {
    ASSERT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(values("TOWER_UPGRADE._UPGRADE_NORMAL"), std::vector<std::string>{"1"});
    EXPECT_LT(gold(kUpgrade), gold(kEquipAgain));
    const std::vector<std::string> rounds = values("MNG_OBJECT._ROUND");
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_GE(std::stoi(rounds[1]), std::stoi(rounds[0]));
    EXPECT_EQ(values("MNG_OBJECT._GAME_OVER"), std::vector<std::string>{"false"});
}
