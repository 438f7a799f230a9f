// The info panels of a round's spawn phase, and the spawn operations' refusals.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

struct Waves : BattleTest {
    Waves() { use_inert_monsters(); }

    // The label of a panel row ("3_HP" ...): child 0 of the row.
    static std::string row(engine::Node* panel, const char* name) {
        engine::Node* r = panel ? panel->find(name) : nullptr;
        engine::Node* holder = r ? r->child(0) : nullptr;
        engine::Label* l = holder ? holder->get<engine::Label>() : nullptr;
        return l ? l->text : std::string("<none>");
    }
    engine::Node* panel(const char* name) { return o().PARENT_INFO->find(name); }
};

}  // namespace

TEST_F(Waves, a_boss_round_in_iron_shows_both_panels_with_the_boss_numbers) {
    load(BALANCE::MODE_IRON);
    set_every_round(0, 3, 1, 0);
    // _ROUND and the tables count from 0, so entry 9 is the round titled 10.
    rounds().MONSTER[9] = MONSTER_INFO{40, 0.9f, 1, 2};
    o()._ROUND = 9;
    start();
    seconds(1);
    // One child of PARENT_INFO stays for good; the other two are the minion and boss panels.
    ASSERT_EQ(o().PARENT_INFO->child_count(), 3u);
    engine::Node* minion = panel("INFO_MONSTER_1");
    engine::Node* boss = panel("INFO_BOSS_1");
    ASSERT_TRUE(minion && boss);
    EXPECT_EQ(minion->local_position, (engine::Vec3{150, -175, 0}));
    EXPECT_EQ(boss->local_position, (engine::Vec3{150, -423, 0}));
    EXPECT_EQ(row(minion, "3_TITLE"), "10");
    // The table's 40 hit points show as 60 in this mode, a factor of 1.5, while the speed of 0.9
    // shows as 90, times 100.
    EXPECT_EQ(row(minion, "3_HP"), "60");
    EXPECT_EQ(row(minion, "3_SPEED"), "90");
    EXPECT_EQ(row(boss, "3_HP"), "3,000");
    EXPECT_EQ(row(boss, "3_SPEED"), "18");
    EXPECT_EQ(row(boss, "3_DAMAGE"), "4");
    EXPECT_EQ(o().UI.get(), boss);  // the panel created last
}

TEST_F(Waves, a_panel_shows_whole_hit_points_and_the_other_fractions_as_they_are) {
    load(BALANCE::MODE_UNRANKED);
    set_every_round(0, 3, 1, 0);
    rounds().MONSTER[0] = MONSTER_INFO{12.5f, 0.3f, 1.5f, 1};
    start();
    seconds(1);
    engine::Node* p = panel("INFO_MONSTER_1");
    ASSERT_TRUE(p);
    EXPECT_EQ(row(p, "3_TITLE"), "1");
    EXPECT_EQ(row(p, "3_HP"), "13");  // 12.5 hit points, rounded
    EXPECT_EQ(row(p, "3_SPEED"), "30");
    EXPECT_EQ(row(p, "3_DAMAGE"), "1.5");
}

TEST_F(Waves, the_last_band_and_boss_use_their_own_panels) {
    load(BALANCE::MODE_CHALLENGER);
    set_every_round(0, 1, 1, 0);
    // Index 49 is round 50, the last one.
    o()._ROUND = 49;
    start();
    seconds(1);
    EXPECT_TRUE(panel("INFO_MONSTER_5"));
    ASSERT_TRUE(panel("INFO_BOSS_5"));
    EXPECT_EQ(row(panel("INFO_BOSS_5"), "3_HP"), "420,000");
}

TEST_F(Waves, a_spawn_phase_within_three_seconds_of_the_last_shows_no_new_panel) {
    load();
    set_every_round(0, 1, 1, 0);
    start();
    seconds(1);  // round 1 spawns and shows its panel
    ASSERT_EQ(o().PARENT_INFO->child_count(), 2u);
    kill_all();  // round 2 is scheduled at once; its spawn phase starts one second later
    seconds(1);
    // Proves that the second spawn phase has begun; otherwise the unchanged child count below
    // would say nothing.
    ASSERT_TRUE(o()._ROUND_STARTED);
    ASSERT_EQ(o().PARENT_INFO->child_count(), 2u);
    EXPECT_EQ(Waves::row(o().PARENT_INFO->child(1), "3_TITLE"), "1");
    seconds(2);  // 3 s after it opened, the first panel is gone
    EXPECT_EQ(o().PARENT_INFO->child_count(), 1u);
    kill_all();
    seconds(1);
    ASSERT_EQ(o().PARENT_INFO->child_count(), 2u);
    // Counting from start(), the first panel opens by second 1 and is gone by second 4. Round 2
    // spawned around second 2 and got no panel, so the next title, around second 5, is 3.
    EXPECT_EQ(Waves::row(o().PARENT_INFO->child(1), "3_TITLE"), "3");
}

TEST_F(Waves, unknown_bosses_and_rounds_past_fifty_spawn_nothing) {
    load();
    start();
    game().INIT_BOSS("BOSS_6");
    game().INIT_BOSS("");
    EXPECT_EQ(monster_count(), 0u);
    // One past the last table index, so both calls must return without reading a round.
    o()._ROUND = 50;
    game().INIT_MONSTER();
    game().INIT_INFO();
    EXPECT_EQ(monster_count(), 0u);
    EXPECT_EQ(o().PARENT_INFO->child_count(), 1u);
    // A known boss name still spawns with _ROUND at 50, so INIT_BOSS goes by the name and not the
    // round.
    game().INIT_BOSS("BOSS_2");
    ASSERT_EQ(monster_count(), 1u);
    EXPECT_EQ(monsters().child(0)->name(), "BOSS_2");
    EXPECT_EQ(o().MONSTER.get(), monsters().child(0));
}
