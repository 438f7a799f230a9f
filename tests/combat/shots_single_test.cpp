// The homing bullet, the PULSE tower's wave and the boomerang's walk along monster order.
#include <gtest/gtest.h>

#include "combat/shots_fixture.h"
#include "combat/tower_boomerang.h"
#include "combat/tower_penetrance.h"
#include "combat/tower_shooting.h"

namespace rimguard::testing {
namespace {

using Bullet = ShotsTest;

TEST_F(Bullet, flies_through_other_monsters_and_hits_only_its_target_once) {
    MNG_MONSTER* in_the_way = placed(100, 0, 120);
    in_the_way->_DEAD = true;  // doomed by an earlier shot: not a target, but on the way
    MNG_MONSTER* target = placed(100, 0, 300);
    engine::Node* shot = shoot("SHOOTING", "FIREBALL", 6, kEverywhere, 7);
    ASSERT_TRUE(shot);
    engine::Ref<engine::Node> bullet(shot);
    seconds(0.25);  // past the doomed one, not yet at its target
    ASSERT_TRUE(bullet);
    EXPECT_FLOAT_EQ(lost(target), 0);
    seconds(0.75);
    EXPECT_FALSE(bullet);
    EXPECT_FLOAT_EQ(lost(target), 7);
    EXPECT_FLOAT_EQ(lost(in_the_way), 0);
}

TEST_F(Bullet, follows_its_target_anywhere_and_goes_when_the_target_goes) {
    MNG_MONSTER* target = placed(100, 0, 200);
    engine::Ref<engine::Node> bullet(shoot("SHOOTING", "BULLET", 1, kEverywhere, 3));
    frames(5);
    // The target is sent back to the rim on a new lane: the bullet turns after it.
    target->node().parent()->local_rotation = {0, 0, 135};
    target->node().local_position = {0, -400, 0};
    frames(1);
    ASSERT_TRUE(bullet);
    EXPECT_FLOAT_EQ(bullet->local_rotation.z, 135);
    seconds(4);
    EXPECT_FALSE(bullet);
    EXPECT_FLOAT_EQ(lost(target), 3);

    engine::Ref<engine::Node> orphan(shoot("SHOOTING", "BULLET", 1, kEverywhere, 3));
    e.destroy_now(target->node().parent());
    frames(1);
    EXPECT_FALSE(orphan);
}

TEST_F(Bullet, pulse_hit_releases_a_double_wave_from_the_centre_on_the_chance_roll) {
    struct Case {
        bool roll_hits;
        bool other_monster;  // a living monster in range for the wave
        int waves;
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        while (monster_count() > 0) e.destroy_now(parent_monster->child(0));
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
        engine::Ref<MNG_MONSTER> target(placed(10, 0, 100));  // the bullet kills it
        if (c.other_monster) placed(1000, 90, 300);
        shoot("SHOOTING", "PULSE", 10, kEverywhere, 20);
        seed_next_draw(c.roll_hits, SKILL::CHANCE_PULSE);
        engine::Node* wave = nullptr;
        for (int f = 0; f < 30 && !wave; ++f) {
            obj->SKILL.reset();
            frames(1);
            if (obj->SKILL && obj->SKILL->name() == "SKILL_PULSE_0") wave = obj->SKILL.get();
        }
        EXPECT_FALSE(target);  // killed and removed
        EXPECT_EQ(shots_named("SKILL_PULSE_0"), c.waves) << c.roll_hits << c.other_monster;
        if (!wave) continue;
        auto* p = wave->get<TOWER_PENETRANCE>();
        EXPECT_FLOAT_EQ(p->_DAMAGE, 40);  // twice the bullet's
        EXPECT_FLOAT_EQ(p->_DEATH_TIME, 0.5f);
        EXPECT_FLOAT_EQ(p->ORIGINAL_ANGLE.z, 90);          // its own target: the living one
        EXPECT_LT(wave->world_position().length(), 0.2f);  // it starts at the centre
    }
}

TEST_F(Bullet, pulse_wave_lives_half_a_second_divided_by_the_game_speed) {
    placed(1e6f, 0, 400);
    for (auto [speed, alive_at, gone_at] : {std::tuple{1, 0.45, 0.55}, std::tuple{4, 0.1, 0.15}}) {
        obj->_GAME_SPEED = speed;
        auto* bullet = shoot("SHOOTING", "PULSE", 10, kEverywhere, 1)->get<TOWER_SHOOTING>();
        bullet->CREATE_PULSE();
        engine::Ref<engine::Node> wave(obj->SKILL.get());
        e.destroy_now(&bullet->node());
        ASSERT_TRUE(wave);
        seconds(alive_at);
        EXPECT_TRUE(wave) << "x" << speed;
        seconds(gone_at - alive_at);
        EXPECT_FALSE(wave) << "x" << speed;
    }
}

// [SECTION] the boomerang

using Boomerang = ShotsTest;

TEST_F(Boomerang, walks_on_by_monster_order_up_to_the_launch_candidate_count) {
    // Monster order 0..4; the nearest (position 1) is the launch target; positions 0..2 are in range.
    MNG_MONSTER* m0 = placed(1000, 0, 240);
    MNG_MONSTER* m1 = placed(1000, 90, 100);
    engine::Ref<MNG_MONSTER> m2(placed(50, 180, 250));  // dies of its hit, the walk goes on at once
    MNG_MONSTER* m3 = placed(1000, 270, 400);           // out of range, reached by position
    MNG_MONSTER* m4 = placed(1000, 45, 400);            // past the candidate count (3)
    engine::Ref<engine::Node> shot(shoot("BOOMERANG", "BOOMERANG", 12, world(300), 60, 0, 20));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get<TOWER_BOOMERANG>()->_NEAR, 1);
    EXPECT_EQ(shot->get<TOWER_BOOMERANG>()->MONSTER.size(), 3u);
    seconds(4);
    EXPECT_FALSE(shot);
    EXPECT_FLOAT_EQ(lost(m0), 0);
    EXPECT_FLOAT_EQ(lost(m1), 60);
    EXPECT_FALSE(m2);  // killed by its hit and removed
    EXPECT_FLOAT_EQ(lost(m3), 60);
    EXPECT_FLOAT_EQ(lost(m4), 0);
}

TEST_F(Boomerang, flies_past_other_monsters_to_the_last_one_hits_it_once_and_goes) {
    MNG_MONSTER* m0 = placed(1000, 0, 100);
    MNG_MONSTER* last = placed(1000, 0, 200);
    m0->_DEAD = true;  // on the way, not a target
    engine::Ref<engine::Node> shot(shoot("BOOMERANG", "BOOMERANG", 2, kEverywhere, 60, 0, 20));
    seconds(0.4);
    ASSERT_TRUE(shot);
    EXPECT_FLOAT_EQ(lost(last), 0);
    seconds(1.6);
    EXPECT_FALSE(shot);
    EXPECT_FLOAT_EQ(lost(last), 60);
    EXPECT_FLOAT_EQ(lost(m0), 0);
}

TEST_F(Boomerang, lifetime_is_divided_by_the_game_speed_read_at_launch) {
    placed(1e6f, 0, 420);
    obj->_GAME_SPEED = 2;
    engine::Ref<engine::Node> shot(shoot("BOOMERANG", "BOOMERANG", 0.1f, kEverywhere, 1, 0, 1));
    seconds(0.45);
    EXPECT_TRUE(shot);
    seconds(0.1);
    EXPECT_FALSE(shot);
}

}  // namespace
}  // namespace rimguard::testing
