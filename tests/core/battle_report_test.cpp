// Battle reports kept in the profile: the last twenty, newest first, in a key of their own;
// a damaged key or entry never breaks the list; shares of the damage add up to the whole.
#include "core/battle_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "core/profile_keys.h"
#include "platform/context.h"
#include "platform/profile_store.h"

using namespace rimguard;

namespace {
// Each test gets its own empty store. The context holds only a raw pointer to it, so TearDown
// clears that pointer before the fixture's member is destroyed.
struct KeptReports : ::testing::Test {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    void SetUp() override { platform::context().profile = store.get(); }
    void TearDown() override { platform::context().profile = nullptr; }
};

// Slots and towers describe the same 400 points of damage: 300 by the PULSE tower and 100 by the
// BOMB. The round must be at least 1, as round - 1 becomes an unsigned vector size.
BattleReport report(int round) {
    BattleReport r;
    r.mode = 500;
    r.round = round;
    r.slot_damage = {300, 0, 100};
    r.slot_tower = {"4_PULSE", "", "0_BOMB"};
    r.tower_damage = {{"4_PULSE", 300}, {"0_BOMB", 100}};
    r.hp_after_round = std::vector<float>(static_cast<size_t>(round - 1), 90.0f);
    return r;
}
}  // namespace

TEST_F(KeptReports, keeps_the_last_twenty_newest_first_outside_the_catalogue) {
    // Two more than the limit, so rounds 1 and 2 drop out and 22 down to 3 remain.
    for (int round = 1; round <= 22; ++round) keep_report(report(round));
    const std::vector<BattleReport> kept = kept_reports();
    ASSERT_EQ(kept.size(), kKept);
    EXPECT_EQ(kept.front().round, 22);
    EXPECT_EQ(kept.back().round, 3);
    EXPECT_EQ(kept.front().hp_after_round.size(), 21u);
    for (std::string_view key : profile_key_catalogue) EXPECT_NE(key, kReportsKey);
}

TEST_F(KeptReports, a_damaged_key_reads_as_none_and_a_bad_entry_is_skipped) {
    // In turn: no JSON at all, an object where a list is expected, a list without objects, and
    // empty text.
    for (const char* text : {"not json", "{\"round\": 3}", "[1, 2, 3]", ""}) {
        store->set_string(kReportsKey, text);
        EXPECT_TRUE(kept_reports().empty()) << text;
    }
    // The first entry is valid JSON but holds nothing except a round, which is not enough to count
    // as a report.
    store->set_string(kReportsKey, "[{\"round\": 3}, " + report(7).to_json() + "]");
    ASSERT_EQ(kept_reports().size(), 1u);
    EXPECT_EQ(kept_reports()[0].round, 7);
    keep_report(report(9));  // writing over damage keeps what was good
    ASSERT_EQ(kept_reports().size(), 2u);
    EXPECT_EQ(kept_reports()[1].round, 7);
}

TEST_F(KeptReports, shares_of_slots_and_towers_add_up_to_the_whole) {
    BattleReport r = report(5);
    r.other_damage = 0;
    EXPECT_DOUBLE_EQ(r.total_damage(), 400);
    // 300 of 400 is 75 percent and 100 of 400 is 25.
    EXPECT_DOUBLE_EQ(r.share(r.slot_damage[0]) + r.share(r.slot_damage[2]), 100.0);
    double towers = 0;
    for (const auto& [id, d] : r.tower_damage) towers += r.share(d);
    EXPECT_DOUBLE_EQ(towers, 100.0);
    EXPECT_EQ(BattleReport{}.share(0), 0.0) << "nothing dealt: no division by zero";
}
