// Piercing shots along their target's lane, the storm's stun and growth, and the ghost that
// turns back to the base with its own damage.
#include <gtest/gtest.h>

#include "combat/shots_fixture.h"
#include "combat/tower_ghost.h"
#include "combat/tower_penetrance.h"

namespace rimguard::testing {
namespace {

using Pierce = ShotsTest;

TEST_F(Pierce, dart_hurts_every_monster_on_its_targets_lane_once_including_those_behind) {
    MNG_MONSTER* target = placed(1000, 30, 150);
    MNG_MONSTER* behind = placed(1000, 30, 280);
    MNG_MONSTER* at_rim = placed(1000, 30, 400);
    MNG_MONSTER* other_lane = placed(1000, 120, 250);
    engine::Ref<engine::Node> dart(shoot("PENETRANCE", "DART", 6, kEverywhere, 6, 0, 1));
    ASSERT_TRUE(dart);
    EXPECT_FALSE(target->_DEAD);
    seconds(0.9);
    ASSERT_TRUE(dart);  // it waits at the rim point until its lifetime ends
    EXPECT_LT(engine::distance(dart->world_position(), target->_ORIGINAL_POS), 1e-4f);
    EXPECT_FLOAT_EQ(dart->local_rotation.z, 30);
    seconds(0.2);
    EXPECT_FALSE(dart);
    for (MNG_MONSTER* m : {target, behind, at_rim}) EXPECT_FLOAT_EQ(lost(m), 6);
    EXPECT_FLOAT_EQ(lost(other_lane), 0);
}

TEST_F(Pierce, keeps_to_the_lane_copied_at_launch) {
    MNG_MONSTER* target = placed(1000, 0, 300);
    engine::Ref<engine::Node> palm(shoot("PENETRANCE", "PALM", 2, kEverywhere, 5, 0, 3));
    target->node().parent()->local_rotation = {0, 0, 200};  // the target moves to another lane
    seconds(1);
    ASSERT_TRUE(palm);
    EXPECT_FLOAT_EQ(palm->local_rotation.z, 0);
    EXPECT_NEAR(palm->world_position().x, 0, 1e-4f);
    EXPECT_LT(palm->world_position().y, -1.5f);  // on its way down lane 0
}

TEST_F(Pierce, storm_at_double_speed_lives_one_second_grows_to_double_and_stuns_for_one) {
    obj->_GAME_SPEED = 2;
    MNG_MONSTER* m = placed(1000, 0, 330, /*walking=*/true);
    m->_SPEED = m->_ORG_SPEED = 0.2f;
    engine::Ref<engine::Node> storm(shoot("PENETRANCE", "STORM", 4, kEverywhere, 50, 0, 2));
    ASSERT_TRUE(storm);
    int now = 0;  // frames run since the storm was created
    auto run_to = [&](int frame) {
        frames(frame - now);
        now = frame;
    };
    int hit = -1;
    while (hit < 0 && now < 60) {
        run_to(now + 1);
        if (m->_STUN) hit = now;
    }
    ASSERT_GT(hit, 0);
    EXPECT_FLOAT_EQ(m->_SPEED, 0);
    EXPECT_FLOAT_EQ(lost(m), 50);

    run_to(55);  // near the end of its one second
    ASSERT_TRUE(storm);
    EXPECT_GT(storm->local_scale.x, 1.85f);
    EXPECT_LE(storm->local_scale.x, 2.0f);
    EXPECT_FLOAT_EQ(storm->local_scale.z, 1);
    run_to(61);
    EXPECT_FALSE(storm);

    // The stun lasts 2 / 2 seconds from the hit, then the full speed is back.
    run_to(hit + 58);
    EXPECT_TRUE(m->_STUN);
    run_to(hit + 61);
    EXPECT_FALSE(m->_STUN);
    EXPECT_FLOAT_EQ(m->_SPEED, 0.2f);
    EXPECT_FLOAT_EQ(lost(m), 50);  // one hit for one contact
}

TEST_F(Pierce, only_the_storm_grows_and_stuns) {
    MNG_MONSTER* m = placed(1000, 0, 150, /*walking=*/true);
    engine::Ref<engine::Node> dart(shoot("PENETRANCE", "DART", 4, kEverywhere, 5, 0, 1));
    seconds(0.5);
    ASSERT_TRUE(dart);
    EXPECT_FLOAT_EQ(lost(m), 5);
    EXPECT_FALSE(m->_STUN);
    EXPECT_EQ(dart->local_scale, (engine::Vec3{1, 1, 1}));
}

// [SECTION] the ghost

using Ghost = ShotsTest;

TEST_F(Ghost, turns_back_at_three_quarter_speed_and_hurts_again_with_the_ghost_damage) {
    MNG_MONSTER* m = placed(1000, 0, 300);
    engine::Ref<engine::Node> out(shoot("GHOST", "GHOST", 4, kEverywhere, 100, 7, 1));
    ASSERT_TRUE(out);
    seconds(0.95);
    EXPECT_FLOAT_EQ(lost(m), 100);
    engine::Vec3 turn_point = out->world_position();
    seconds(0.1);
    EXPECT_FALSE(out);
    ASSERT_EQ(shots_named("_GHOST"), 1);
    engine::Ref<engine::Node> back(parent_tower->find("_GHOST"));
    auto* g = back->get<TOWER_GHOST>();
    EXPECT_FLOAT_EQ(g->_SPEED, 3);
    EXPECT_FLOAT_EQ(g->_DAMAGE, 7);
    EXPECT_EQ(g->TARGET.get(), parent_tower);
    EXPECT_EQ(g->ORIGINAL_POS, (engine::Vec3{}));
    engine::Color tint = back->get<engine::Sprite>()->color;
    EXPECT_FLOAT_EQ(tint.g, 155.0f / 255.0f);
    EXPECT_FLOAT_EQ(tint.r * tint.b * tint.a, 1);
    // From where the outgoing ghost ended, straight to the base.
    EXPECT_LT(engine::distance(back->world_position(), turn_point), 3 * 0.1f + 0.05f);
    seconds(0.8);
    ASSERT_TRUE(back);
    EXPECT_LT(back->world_position().length(), turn_point.length() - 2.2f);
    EXPECT_FLOAT_EQ(lost(m), 107);
    seconds(0.2);
    EXPECT_FALSE(back);
    EXPECT_EQ(shot_count(), 0u);
}

TEST_F(Ghost, a_ghost_that_found_nothing_never_returns) {
    placed(1000, 0, 400);
    EXPECT_EQ(shoot("GHOST", "GHOST", 4, world(100), 100, 7, 0.2f), nullptr);
    seconds(0.5);
    EXPECT_EQ(shot_count(), 0u);
}

}  // namespace
}  // namespace rimguard::testing
