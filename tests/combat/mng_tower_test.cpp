// MNG_TOWER: the base's hit points (battle start, label, heal, fall) and the attack scheduler
// (cooldowns, the living test per slot, the shot table and the scaled damage).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_fixture.h"
#include "combat/tower_flash.h"
#include "combat/tower_ghost.h"
#include "combat/tower_satellite.h"
#include "combat/tower_shooting.h"
#include "combat/tower_splash.h"

namespace rimguard::testing {
namespace {

using BaseHitPoints = CombatTest;

TEST_F(BaseHitPoints, fresh_battle_starts_full_with_relic_three_and_empty_slots) {
    // Each level of relic 3 adds 10 to the base's 100 hit points, so level 5 gives 150.
    for (auto [level, full] : {std::pair{0, "100/100"}, std::pair{5, "150/150"}}) {
        set_relic(3, level);
        // Leftovers from an earlier battle, to prove that the start clears both the slot and its
        // cooldown.
        tower->EQUIP_TOWER[4] = "0_BOMB";
        tower->COOL_TIME[4] = -3;
        // Called by hand because the fixture's first frame has already run the start once, before
        // this relic level was set.
        tower->start();
        EXPECT_EQ(tower->LABEL_HP->text, full);
        EXPECT_EQ(tower->_HP, tower->_HP_MAX);
        EXPECT_EQ(tower->EQUIP_TOWER[4], "NULL");
        EXPECT_EQ(tower->COOL_TIME[4], 0);
    }
}

TEST_F(BaseHitPoints, resumed_battle_leaves_the_base_to_the_snapshot) {
    // This key marks a battle being resumed. The start then leaves hit points and slots alone,
    // since resetting them would wipe what the snapshot restored.
    set_key("SAVED_GAME", 1);
    tower->_HP = 42;
    tower->EQUIP_TOWER[0] = "2_BEAM";
    tower->start();
    EXPECT_EQ(tower->_HP, 42);
    EXPECT_EQ(tower->EQUIP_TOWER[0], "2_BEAM");
}

TEST_F(BaseHitPoints, heal_needs_sixteen_gold_and_a_damaged_base) {
    struct Case {
        int gold;
        float hp;
        int gold_after;
        float hp_after;
        const char* log;
    };
    // A heal costs 15 gold but is refused at exactly 15, so 16 is the least that works and leaves
    // 1. It restores 10 hit points, capped at the maximum: 95 becomes 100, not 105. At full health
    // nothing is charged.
    for (const Case& c : {Case{15, 50, 15, 50, "FAIL_GOLD"}, Case{16, 50, 1, 60, "HEAL_TOWER"},
                          Case{100, 95, 85, 100, "HEAL_TOWER"}, Case{100, 100, 100, 100, "HEAL_FAIL"}}) {
        obj->_MONEY = c.gold;
        tower->_HP = c.hp;
        tower->_HP_MAX = 100;
        // A marker text that no refresh would write, so its survival shows that the label was not
        // touched.
        tower->LABEL_HP->text = "stale";
        tower->HEAL_TOWER();
        EXPECT_EQ(obj->_MONEY, c.gold_after) << c.gold << " gold at " << c.hp;
        EXPECT_EQ(tower->_HP, c.hp_after) << c.gold << " gold at " << c.hp;
        EXPECT_EQ(last_log(), c.log) << c.gold << " gold at " << c.hp;
        // A heal refused for gold does not touch the label; the others refresh it.
        EXPECT_EQ(tower->LABEL_HP->text == "stale", std::string(c.log) == "FAIL_GOLD");
    }
}

TEST_F(BaseHitPoints, label_truncates_and_only_zero_or_less_is_the_fall) {
    struct Case {
        float hp;
        const char* label;
        bool falls;
    };
    // The label drops the fraction, so 0.5 hit points read as 0 while the base still stands: the
    // fall is decided on the real value, not on the text. A value below zero is set to 0.
    for (const Case& c : {Case{87.9f, "87/100", false}, Case{0.5f, "0/100", false}, Case{0, "0/100", true},
                          Case{-3, "0/100", true}}) {
        // A fall sets the flag and hides the monsters for good, so both are put back before the
        // next case.
        obj->_GAME_OVER = false;
        parent_monster->set_active(true);
        tower->_HP_MAX = 100;
        tower->_HP = c.hp;
        tower->SET_TOWER_HP();
        EXPECT_EQ(tower->LABEL_HP->text, c.label) << c.hp;
        EXPECT_EQ(obj->_GAME_OVER, c.falls) << c.hp;
        EXPECT_EQ(parent_monster->active_self(), !c.falls) << c.hp;
        if (c.falls) {
            EXPECT_EQ(tower->_HP, 0) << c.hp;
        }
        // The label's pulse is handed to ANI on every refresh, the fall included.
        EXPECT_EQ(obj->ANI.get(), tower->LABEL_HP->node().get<engine::PulseAnimation>());
    }
}

TEST_F(BaseHitPoints, two_arrivals_in_one_frame_end_the_battle_once) {
    // Less than one hit of 5, so whichever monster arrives first ends the battle.
    tower->_HP = 3;
    MNG_MONSTER* a = spawn_started(0, "Prefab/Monster/MINION_1", 0, 60);  // already touching the base
    MNG_MONSTER* b = spawn_started(0, "Prefab/Monster/MINION_1", 180, 60);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->_DAMAGE, 5);
    frames(1);
    EXPECT_TRUE(obj->_GAME_OVER);
    // The fall leaves 0, and the second arrival in the frame must not push it below that.
    EXPECT_EQ(tower->_HP, 0);
    EXPECT_EQ(tower->LABEL_HP->text, "0/100");
    EXPECT_FALSE(parent_monster->active_self());
    // Later refreshes only rewrite the label.
    tower->_HP = 1;
    tower->SET_TOWER_HP();
    EXPECT_EQ(tower->_HP, 1);
}

// [SECTION] the scheduler

class Scheduler : public CombatTest {
  protected:
    // Frames in which the slot fired (its cooldown was restarted) over the next n frames.
    std::vector<int> firing_frames(int slot, int n) {
        std::vector<int> fired;
        // A cooldown only runs down between shots, so a value higher than the frame before means
        // that the slot fired. This works from any starting value, including far below zero.
        float before = tower->COOL_TIME[slot];
        for (int f = 1; f <= n; ++f) {
            frames(1);
            if (tower->COOL_TIME[slot] > before) fired.push_back(f);
            before = tower->COOL_TIME[slot];
        }
        return fired;
    }
    // A monster that stands still in reach of every tower and cannot be doomed by one shot.
    MNG_MONSTER* dummy(float hp = 1e6f) {
        MNG_MONSTER* m = spawn_started(hp, "Prefab/Monster/MINION_1", 0, 300);
        // Both speeds are zeroed, so that a return to the original speed would not set it walking
        // either.
        m->_SPEED = m->_ORG_SPEED = 0;
        return m;
    }
};

TEST_F(Scheduler, long_idle_cooldown_fires_once_then_waits_its_full_time) {
    dummy();
    // Forty seconds overdue. A restart has to set the full time and not add it to the debt: adding
    // 1 to -40 would leave the slot ready again and make it fire frame after frame.
    equip(0, "0_FIREBALL", -40);  // _TIME 1
    std::vector<int> fired = firing_frames(0, 150);
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[0], 1);
    EXPECT_NEAR(fired[1] - fired[0], 60, 1);
}

TEST_F(Scheduler, cooldowns_count_down_without_monsters_and_skip_what_is_no_tower) {
    equip(0, "0_FIREBALL", 0.5f);
    frames(60);
    // 0.5 s minus the 60 frames, which make one second.
    EXPECT_NEAR(tower->COOL_TIME[0], -0.5f, 1e-3);  // no lower bound, nothing fired
    dummy();
    equip(0, "NULL");
    equip(1, "");
    equip(2, "9_CANNON");
    equip(3, "0_FIREBALL");
    frames(1);
    // An empty slot and an unknown id are passed over without a restart, so their cooldowns just
    // sink below zero.
    for (int slot : {0, 1, 2}) EXPECT_LT(tower->COOL_TIME[slot], 0) << slot;
    // The control: a real tower in the same frame does fire, so the quiet slots are not due to a
    // missing target.
    EXPECT_GT(tower->COOL_TIME[3], 0);

    // The monster is still in reach, so only the end of the battle can hold this slot back.
    obj->_GAME_OVER = true;
    equip(4, "0_FIREBALL");
    frames(1);
    EXPECT_LT(tower->COOL_TIME[4], 0);
}

TEST_F(Scheduler, a_paused_game_launches_nothing_and_fires_when_time_runs_again) {
    dummy();
    for (int slot = 0; slot < 3; ++slot) equip(slot, "0_FIREBALL", 0);
    e.set_time_scale(0);  // the pause button, the open menu, the gift popup
    frames(30);
    EXPECT_EQ(shot_count(), 0u);
    // A restart would have lifted these above zero, so no slot used up its turn during the pause.
    for (int slot = 0; slot < 3; ++slot) EXPECT_LE(tower->COOL_TIME[slot], 0) << slot;
    e.set_time_scale(1);
    frames(1);
    // All three slots were ready and fire in the same frame, with nothing lost to the pause.
    EXPECT_EQ(shot_count(), 3u);
}

TEST_F(Scheduler, relic_one_cuts_the_cooldown_and_game_speed_shortens_it) {
    tower->FIREBALL._TIME = 2;
    set_relic(1, 5);  // 25 % off: 1.5 s
    dummy();
    struct Case {
        int speed;
        double interval_frames;  // 1.5 s / speed at 60 frames a second
    };
    for (const Case& c : {Case{1, 90}, Case{4, 22.5}}) {
        obj->_GAME_SPEED = c.speed;
        equip(0, "0_FIREBALL", 0);
        std::vector<int> fired = firing_frames(0, 200);
        ASSERT_GE(fired.size(), 2u) << "x" << c.speed;
        // A slot can only fire on a whole frame, so 22.5 shows up as 22 or 23; hence the tolerance
        // of one frame.
        EXPECT_NEAR(fired[1] - fired[0], c.interval_frames, 1.0) << "x" << c.speed;
    }
    // The game speed is still 4 here, so the result covers the relic's cut alone and the speed is
    // applied elsewhere.
    EXPECT_FLOAT_EQ(tower_cool_time(2), 1.5f);
}

TEST_F(Scheduler, a_shot_that_dooms_the_last_monster_keeps_later_slots_quiet) {
    // Fixed hits, whatever the shipped table says.
    tower->FIREBALL._DAMAGE = 7;
    tower->KNIFE._DAMAGE = 5;
    tower->BULLET._DAMAGE = 3.5f;
    tower->BOMB._DAMAGE = 4;
    tower->BOOMERANG._DAMAGE = 420;
    struct Case {
        const char* id;
        float hp;
        int slots_fired;
    };
    // A count of 1 means the first launch already marked the monster as doomed, before any hit
    // landed. Each shot is judged alone against the current hit points: ten bullets of 3.5 would
    // kill 5 together, yet all ten slots fire because shots in flight are not added up.
    const Case cases[] = {
        {"0_FIREBALL", 5, 1},  // 7 kills 5: doomed
        {"0_KNIFE", 5, 1},     // 5 kills exactly 5
        {"0_BULLET", 5, 10},   // 3.5 does not
        {"0_BOMB", 4, 1},      // the direct hit (4) counts, not the splash
        {"0_BOMB", 5, 10},      {"4_BOOMERANG", 5, 1},
        {"0_DART", 5, 10},  // piercing shots, ghosts, beams and satellites never doom
        {"3_GHOST", 5, 10},     {"2_BEAM", 5, 10},
        {"4_SATELLITE", 5, 10},
    };
    for (const Case& c : cases) {
        while (monster_count() > 0) e.destroy_now(parent_monster->child(0));
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
        tower->SET_TOWER();  // nothing fires while the new monster settles
        dummy(c.hp);
        // Every slot is ready in the same frame, so only the doom set by an earlier slot can keep
        // a later one quiet.
        for (int slot = 0; slot < 10; ++slot) equip(slot, c.id, 0);
        frames(1);
        int fired = 0;
        // Slots start at 0, so a positive cooldown after the frame marks one that fired.
        for (float cool : tower->COOL_TIME) fired += cool > 0;
        EXPECT_EQ(fired, c.slots_fired) << c.id << " at " << c.hp << " hit points";
    }
}

// [SECTION] scaled damage

TEST(ScaledDamage, formula_and_half_even_rounding) {
    // Base 50, plus 20 % of it from the shop (10), plus the upgrade bonus of 14, makes 74; times
    // 1.3 gives 96.2.
    EXPECT_FLOAT_EQ(scaled_damage(50, 20, 14, 1.3f), 96.2f);
    EXPECT_FLOAT_EQ(scaled_damage(50, 0, 0, 1), 50);
    // Exact halves go to the even neighbour, so 10.5 falls to 10 while 17.5 rises to 18; the rest
    // round to the nearest.
    for (auto [x, r] : {std::pair{10.5f, 10.0f},
                        {17.5f, 18.0f},
                        {3.5f, 4.0f},
                        {0.5f, 0.0f},
                        {2.4f, 2.0f},
                        {2.6f, 3.0f},
                        {7.0f, 7.0f}})
        EXPECT_EQ(round_half_even(x), r) << x;
}

TEST_F(Scheduler, scaled_damage_reads_shop_upgrade_and_relic_zero) {
    set_key("SHOP_MAGIC", 20);
    upgrade->_UPGRADE_MAGIC = 2;  // bonus 14
    set_relic(0, 3);              // x 1.3
    EXPECT_FLOAT_EQ(tower_scaled_damage("1_HELLFIRE", 50), 96.2f);
    // Only the relic counts: 50 x 1.3.
    EXPECT_FLOAT_EQ(tower_scaled_damage("0_FIREBALL", 50), 65.0f);  // NORMAL has neither bonus
    // An id that is no tower gets the damage back unchanged, without even the relic's factor.
    EXPECT_FLOAT_EQ(tower_scaled_damage("NULL", 50), 50.0f);
}

TEST_F(Scheduler, ghost_gets_half_and_mushroom_a_quarter_of_the_upgrade_bonus) {
    struct Case {
        int level;  // UNIQUE upgrade level, 14 a level
        float ghost_bonus, mushroom_bonus, full_bonus;
    };
    // The full bonus is 14 a level and the ghost gets half of it. A quarter is 3.5, 10.5 and 17.5,
    // which round half to even as 4, 10 and 18, so the mushroom's steps are uneven.
    for (const Case& c : {Case{1, 7, 4, 14}, Case{3, 21, 10, 42}, Case{5, 35, 18, 70}}) {
        upgrade->_UPGRADE_UNIQUE = c.level;
        EXPECT_FLOAT_EQ(tower_scaled_damage("3_GHOST", 100), 100 + c.ghost_bonus) << c.level;
        EXPECT_FLOAT_EQ(tower_scaled_damage("3_MUSHROOMBOMB", 100), 100 + c.mushroom_bonus) << c.level;
        EXPECT_FLOAT_EQ(tower_scaled_damage("3_GATLING", 100), 100 + c.full_bonus) << c.level;
    }
}

TEST_F(Scheduler, shot_table_passes_each_kind_its_record_and_scaled_damage) {
    set_key("SHOP_UNIQUE", 10);
    set_key("SHOP_EPIC", 10);
    upgrade->_UPGRADE_UNIQUE = 3;  // 42: ghost 21, mushroom 10
    upgrade->_UPGRADE_EPIC = 1;    // 22
    dummy();
    auto fire = [&](const std::string& id) -> engine::Node* {
        equip(0, id, 0);
        // Cleared first, so that the shot of an earlier call cannot pass for a new one; if nothing
        // fires, the result is null.
        obj->SKILL.reset();
        frames(1);
        return obj->SKILL.get();
    };
    // Round numbers in place of the authored ones: with the shop at 10, a damage of 100 becomes
    // 110 plus the rarity's upgrade bonus.
    tower->GATLING._DAMAGE = 100;
    tower->MUSHROOM._SPLASH_DAMAGE = 100;
    tower->GHOST._DAMAGE = 100;
    tower->GHOST._GHOST_DAMAGE = 60;
    tower->EXPLOSION._DAMAGE = 100;
    tower->SATELLITE._DAMAGE = 100;

    engine::Node* shot = fire("3_GATLING");
    ASSERT_TRUE(shot);
    auto* gat = shot->get<TOWER_SHOOTING>();
    EXPECT_EQ(shot->name(), "GATLING");
    // 100 + 10 from the shop + the full bonus of 42.
    EXPECT_FLOAT_EQ(gat->_DAMAGE, 152);
    EXPECT_FLOAT_EQ(gat->_SPEED, tower->GATLING._SPEED);
    EXPECT_FLOAT_EQ(gat->_DISTANCE, tower->GATLING._DISTANCE);

    shot = fire("3_MUSHROOMBOMB");
    ASSERT_TRUE(shot);
    auto* mush = shot->get<TOWER_SPLASH>();
    // The shot's name is not the tower id without its prefix: 3_MUSHROOMBOMB launches MUSHROOM.
    EXPECT_EQ(shot->name(), "MUSHROOM");
    EXPECT_FLOAT_EQ(mush->_DAMAGE, tower->MUSHROOM._DAMAGE);  // the direct hit is unscaled
    // 100 + 10 from the shop + 10, the rounded quarter of 42.
    EXPECT_FLOAT_EQ(mush->_SPLASH_DAMAGE, 120);

    shot = fire("3_GHOST");
    ASSERT_TRUE(shot);
    auto* ghost = shot->get<TOWER_GHOST>();
    // 100 + 10 + 21, half of the upgrade bonus.
    EXPECT_FLOAT_EQ(ghost->_DAMAGE, 131);
    EXPECT_FLOAT_EQ(ghost->_GHOST_DAMAGE, 87);  // 60 + 6 + 21
    EXPECT_FLOAT_EQ(ghost->_DEATH_TIME, tower->GHOST._DEATH_TIME);

    shot = fire("4_EXPLOSION");
    ASSERT_TRUE(shot && shot->child(0));
    // Unlike the shots above, this one carries its component on its first child and not on the
    // node that SKILL points to.
    auto* blast = shot->child(0)->get<TOWER_FLASH>();
    // 100 + 10 from the shop + 22 for one EPIC upgrade level.
    EXPECT_FLOAT_EQ(blast->_DAMAGE, 132);
    EXPECT_FLOAT_EQ(blast->_DISTANCE, tower->EXPLOSION._DISTANCE);

    shot = fire("4_SATELLITE");
    ASSERT_TRUE(shot);
    auto* ring = shot->get<TOWER_SATELLITE>();
    EXPECT_FLOAT_EQ(ring->_SPEED, tower->SATELLITE._SPEED);  // the turning speed in the distance's place
    EXPECT_FLOAT_EQ(ring->_DAMAGE, 132);
}

}  // namespace
}  // namespace rimguard::testing
