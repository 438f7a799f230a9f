// Beams anchored down the lane of the moment, the blast that lands where its target stood, the
// explosion chain set off by the chance roll, and the satellite ring turning with the game speed.
#include <gtest/gtest.h>

#include <vector>

#include "combat/shots_fixture.h"
#include "combat/tower_flash.h"
#include "combat/tower_satellite.h"

namespace rimguard::testing {
namespace {

using Flash = ShotsTest;

TEST_F(Flash, blast_starts_dark_at_the_centre_and_lands_on_its_targets_spot_in_its_first_frame) {
    // Marked dead, this monster is skipped by the target search, so the one at 250 is chosen
    // although this one stands closer. It sits at 20 units to catch a blast whose collider is live
    // before it has left the centre.
    MNG_MONSTER* near_base = placed(1000, 0, 20);
    near_base->_DEAD = true;  // not a target, but where the blast is created
    MNG_MONSTER* target = placed(1000, 45, 250);
    engine::Node* root = flash("FLASH", "EXPLOSION", kEverywhere, 80, 0.5f);
    ASSERT_TRUE(root);
    engine::Ref<engine::Node> blast(root);
    engine::Node* part = root->child(0);
    EXPECT_FALSE(part->get<engine::Sprite>()->enabled());
    EXPECT_FALSE(part->get<engine::Collider>()->enabled());
    EXPECT_EQ(part->local_position, (engine::Vec3{}));

    // The chance is drawn in the shot's first frame, so the seed must be set right before it. A
    // draw below the chance would replace this shot with a chain, and `root` and `part` would
    // point at removed nodes.
    seed_next_draw(false, SKILL::CHANCE_EXPLOSION);  // no chain
    frames(1);
    EXPECT_TRUE(part->get<engine::Sprite>()->enabled());
    EXPECT_TRUE(part->get<engine::Collider>()->enabled());
    EXPECT_FLOAT_EQ(root->local_rotation.z, 45);
    // The root takes the lane's angle and the part moves out along its own y axis. Turned by 45
    // degrees, (0, -250, 0) is the target's spot.
    EXPECT_EQ(part->local_position, (engine::Vec3{0, -250, 0}));
    frames(1);
    EXPECT_FLOAT_EQ(lost(target), 80);
    EXPECT_FLOAT_EQ(lost(near_base), 0);

    // It does not follow its target, and it hurts what walks in later.
    target->node().local_position = {0, -150, 0};
    // Ten units beyond the blast's spot on the same lane, while the target has stepped back to
    // 150. The collider is still on, so a newcomer takes the full 80.
    MNG_MONSTER* late = placed(1000, 45, 420);
    late->node().local_position = {0, -260, 0};
    frames(2);
    EXPECT_EQ(part->local_position, (engine::Vec3{0, -250, 0}));
    EXPECT_FLOAT_EQ(lost(late), 80);
    seconds(0.5);
    EXPECT_FALSE(blast);
}

TEST_F(Flash, a_blast_whose_target_vanished_before_its_first_frame_stays_dark) {
    MNG_MONSTER* target = placed(1000, 0, 250);
    engine::Node* root = flash("FLASH", "EXPLOSION", kEverywhere, 80, 0.5f);
    engine::Ref<engine::Node> blast(root);
    engine::Node* part = root->child(0);
    // Destroys the pivot together with the monster under it, so the blast's target reference is
    // already empty when its first frame runs.
    e.destroy_now(target->node().parent());
    seed_next_draw(false, SKILL::CHANCE_EXPLOSION);
    frames(3);
    // Losing the target does not remove the blast. It stays dark and goes only when its 0.5 s
    // lifetime is over.
    ASSERT_TRUE(blast);
    EXPECT_FALSE(part->get<engine::Sprite>()->enabled());
    EXPECT_FALSE(part->get<engine::Collider>()->enabled());
    seconds(0.5);
    EXPECT_FALSE(blast);
}

TEST_F(Flash, the_chance_roll_sets_off_a_chain_of_double_blasts_on_the_first_eleven_monsters) {
    struct Case {
        int monsters, blasts;
    };
    // Fourteen monsters exceed the limit of eleven, while three give one blast each. Both groups
    // are emptied first because the blasts are later read by their index under the tower parent.
    for (const Case& c : {Case{14, 11}, Case{3, 3}}) {
        while (monster_count() > 0) e.destroy_now(parent_monster->child(0));
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
        std::vector<MNG_MONSTER*> ms;
        for (int i = 0; i < c.monsters; ++i) {
            // Steps of 25 degrees end at 13 * 25 = 325, so no two monsters share a lane.
            // Neighbours stand over 100 units apart, which keeps each blast's damage to its own
            // monster.
            ms.push_back(placed(1000, 25.0f * i, 260 + 10.0f * i, /*walking=*/true));
            ms.back()->_SPEED = ms.back()->_ORG_SPEED = 0.3f;
        }
        engine::Ref<engine::Node> shot(flash("FLASH", "EXPLOSION", kEverywhere, 30, 0.5f));
        ASSERT_TRUE(shot);
        seed_next_draw(true, SKILL::CHANCE_EXPLOSION);
        frames(1);
        EXPECT_FALSE(shot) << "the chain replaces the shot";
        ASSERT_EQ(shots_named("SKILL_EXPLOSION_0"), c.blasts) << c.monsters;
        for (int i = 0; i < c.blasts; ++i) {
            // The original shot is gone by now, so child i is the blast of monster i. The
            // behaviour sits on the blast's own child, not on its root.
            auto* f = parent_tower->child(i)->child(0)->get<TOWER_FLASH>();
            EXPECT_EQ(f->TARGET.get(), &ms[i]->node()) << i;
            EXPECT_FLOAT_EQ(f->_DAMAGE, 60);
            EXPECT_FLOAT_EQ(f->ORIGINAL_ANGLE.z, 25.0f * i);
        }
        frames(10);
        // With fourteen monsters, indices 11 to 13 get no blast and must lose nothing. The others
        // lose 60, twice the shot's 30, exactly once over the ten frames.
        for (int i = 0; i < c.monsters; ++i) EXPECT_FLOAT_EQ(lost(ms[i]), i < c.blasts ? 60 : 0) << i;
        // Each blast follows its monster down the lane.
        for (int i = 0; i < c.blasts; ++i) {
            engine::Node* part = parent_tower->child(i)->child(0);
            EXPECT_LT(engine::distance(part->world_position(), ms[i]->node().world_position()), 0.02f) << i;
            // The monster must still be out on its lane. At the base, a blast that had never left
            // the centre would pass the distance check too.
            EXPECT_LT(ms[i]->node().local_position.y, -0.1f);
        }
        seconds(0.5);
        EXPECT_EQ(shots_named("SKILL_EXPLOSION_0"), 0);
    }
}

TEST_F(Flash, beam_keeps_pointing_down_the_lane_of_the_moment_it_fired) {
    MNG_MONSTER* target = placed(1000, 30, 100);
    // On the target's lane but 280 units further out, so it is hurt only if the beam runs on past
    // the monster it aimed at.
    MNG_MONSTER* behind = placed(1000, 30, 380);
    MNG_MONSTER* other_lane = placed(1000, 120, 200);
    engine::Ref<engine::Node> beam(flash("FLASH", "BEAM", kEverywhere, 60, 0.4f));
    ASSERT_TRUE(beam);
    frames(1);
    engine::Node* part = beam->child(0);
    EXPECT_TRUE(part->get<engine::Sprite>()->enabled());
    EXPECT_TRUE(part->get<engine::Collider>()->enabled());
    EXPECT_FLOAT_EQ(beam->local_rotation.z, 30);
    // The target reaches the base and walks in on a new lane.
    target->node().parent()->local_rotation = {0, 0, 150};
    // Turning the pivot to 150 and moving the body out to 420 puts the target on another lane. A
    // beam that followed it would leave 30 degrees and could miss `behind`.
    target->node().local_position = {0, -420, 0};
    frames(3);
    EXPECT_FLOAT_EQ(beam->local_rotation.z, 30);
    EXPECT_FLOAT_EQ(lost(behind), 60);
    EXPECT_FLOAT_EQ(lost(other_lane), 0);
    seconds(0.4);
    EXPECT_FALSE(beam);
}

TEST_F(Flash, fire_breath_burns_the_fan_in_front_of_it) {
    MNG_MONSTER* target = placed(1000, 200, 120);
    // Twelve degrees off the axis at 200 units is about 42 units to the side, so this one checks
    // the width of the fan.
    MNG_MONSTER* wide = placed(1000, 212, 200);
    MNG_MONSTER* beyond = placed(1000, 200, 420);
    engine::Ref<engine::Node> breath(flash("FLASH", "FIREBREATH", kEverywhere, 40, 0.5f));
    ASSERT_TRUE(breath);
    frames(3);
    EXPECT_FLOAT_EQ(lost(target), 40);
    EXPECT_FLOAT_EQ(lost(wide), 40);
    EXPECT_FLOAT_EQ(lost(beyond), 0);  // shorter than a beam
}

TEST_F(Flash, fire_breath_reaches_every_monster_it_aims_at) {
    const float range = tower->FIREBREATH._DISTANCE;  // world units
    // The range is in world units and `placed` takes pivot units, hence the division. Four units
    // inside the limit, the monster is still a valid target, and a flame shorter than the search
    // range would miss it.
    for (float from_centre : {150.0f, range / arena::kScale - 4}) {
        MNG_MONSTER* target = placed(1000, 60, from_centre);
        engine::Ref<engine::Node> breath(flash("FLASH", "FIREBREATH", range, 40, 0.5f));
        ASSERT_TRUE(breath) << from_centre;
        frames(3);
        EXPECT_FLOAT_EQ(lost(target), 40) << "a monster " << from_centre << " pivot units out";
        seconds(0.5);
        // Left alive, the monster at 150 would be nearer than the next one and would be picked
        // again in the second pass.
        e.destroy_now(&target->node());
        settle();
    }
}

// [SECTION] the satellite

using Satellite = ShotsTest;

TEST_F(Satellite, turns_at_its_speed_times_the_game_speed) {
    for (auto [speed, degrees] : {std::pair{1, 90.0f}, std::pair{4, 360.0f}}) {
        obj->_GAME_SPEED = speed;
        // In this overload the 90 is degrees per second. The lifetime of 10 is divided by the game
        // speed, so even at x4 the ring has 2.5 s and outlasts the measured second.
        engine::Node* ring = flash("SATELLITE", "SATELLITE", 90, 1, 10);
        ASSERT_TRUE(ring);
        seconds(1);
        EXPECT_NEAR(ring->local_rotation.z, degrees, 0.5f) << "x" << speed;
        // Only the ring turns. The bodies are carried round as its children and keep their own
        // rotation at zero.
        for (const auto& body : ring->children()) EXPECT_FLOAT_EQ(body->local_rotation.z, 0);
        e.destroy_now(ring);
    }
}

TEST_F(Satellite, hands_its_damage_to_its_bodies_and_goes_after_its_lifetime) {
    MNG_MONSTER* in_orbit = placed(1000, 0, 130);  // where an inner body starts
    obj->_GAME_SPEED = 2;
    // At x2 the lifetime of 1 lasts 0.5 s of real time, so the two checks below fall just before
    // and just after its end.
    engine::Ref<engine::Node> ring(flash("SATELLITE", "SATELLITE", 10, 35, 1));
    frames(3);
    for (const auto& body : ring->children()) EXPECT_FLOAT_EQ(body->get<TOWER_SATELLITE>()->_DAMAGE, 35);
    EXPECT_FLOAT_EQ(lost(in_orbit), 35);
    seconds(0.4);  // 0.45 s after its creation
    EXPECT_TRUE(ring);
    seconds(0.1);
    EXPECT_FALSE(ring);
}

}  // namespace
}  // namespace rimguard::testing
