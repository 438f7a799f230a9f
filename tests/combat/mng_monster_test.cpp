// MNG_MONSTER: stats by kind and game mode, the walk, the arrival at the base (shields, the lane
// step, the cleared doom), slows and stuns, damage over time and the death that pays once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/combat_fixture.h"

namespace rimguard::testing {
namespace {

using Monsters = CombatTest;

// How far a body stands from the base, in world units.
float from_base(const MNG_MONSTER& m) {
    // The base stands at the world origin, so the length of the position is the distance.
    return m.node().world_position().length();
}

TEST_F(Monsters, templates_are_a_pivot_over_a_tagged_body_of_their_kind) {
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c : {Case{"MINION_1", MONSTER::MINION}, Case{"MINION_5", MONSTER::MINION},
                          Case{"BOSS_1", MONSTER::BOSS_1}, Case{"BOSS_5", MONSTER::BOSS_5},
                          Case{"PUPPET", MONSTER::PUPPET}}) {
        // No frame has run yet, so the checks below see what the template itself sets, before
        // SET_MONSTER fills in the stats.
        engine::Node* pivot = spawn(std::string("Prefab/Monster/") + c.name);
        ASSERT_TRUE(pivot && pivot->child(0)) << c.name;
        engine::Node* body = pivot->child(0);
        EXPECT_EQ(body->name(), c.name);
        EXPECT_EQ(body->tag, "MONSTER");
        auto* collider = body->get<engine::Collider>();
        ASSERT_TRUE(collider) << c.name;
        EXPECT_EQ(collider->layer, arena::kLayerMonster);
        EXPECT_EQ(collider->mask, arena::kMaskMonster);
        MNG_MONSTER* m = body->get<MNG_MONSTER>();
        ASSERT_TRUE(m && m->_HP_BAR) << c.name;
        EXPECT_EQ(m->STATE_MONSTER, c.kind);
        EXPECT_EQ(body->get<engine::Sprite>()->sprite_name, c.name);
    }
}

TEST_F(Monsters, stats_come_from_the_kind_the_round_and_the_game_mode) {
    struct Case {
        const char* path;
        int mode;
        float hp, speed, damage;
        int gold;
        bool boss;
    };
    // Only row 3 differs from the plain table, so a stat read from another round would show.
    round->MONSTER[3] = MONSTER_INFO{120, 1.1f, 3, 4};
    obj->_ROUND = 3;
    // A minion takes the round's hit points times mode / 100, so 120 at mode 500 gives 600, with
    // speed, damage and gold unscaled. A boss ignores the round's row and scales its own base:
    // 2000 for BOSS_1 at mode 150 gives 3000. The puppet has the same hit points even at mode
    // 3000.
    const Case cases[] = {
        {"Prefab/Monster/MINION_2", 500, 600, 1.1f, 3, 4, false},
        {"Prefab/Monster/BOSS_3", 3000, 3000.0f * 8000 / 100, 0.18f, 4, 140, true},
        {"Prefab/Monster/BOSS_1", 150, 3000, 0.18f, 4, 80, true},
        {"Prefab/Monster/BOSS_5", 100, 14000, 0.18f, 4, 200, true},
        {"Prefab/Monster/PUPPET", 3000, 10000000, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Must be set before the spawn, because SET_MONSTER reads the mode in the monster's first
        // frame, which spawn_started runs.
        data->_GAME_MODE = c.mode;
        MNG_MONSTER* m = spawn_started(0, c.path, 40);
        ASSERT_TRUE(m) << c.path;
        EXPECT_FLOAT_EQ(m->_HP, c.hp) << c.path;
        EXPECT_EQ(m->_HP_FULL, m->_HP) << c.path;
        EXPECT_FLOAT_EQ(m->_SPEED, c.speed) << c.path;
        EXPECT_EQ(m->_ORG_SPEED, m->_SPEED) << c.path;
        EXPECT_EQ(m->_DAMAGE, c.damage) << c.path;
        EXPECT_EQ(m->_GOLD, c.gold) << c.path;
        EXPECT_EQ(m->_BOSS, c.boss) << c.path;
        EXPECT_EQ(m->_DEAD_COUNT, 1);
        EXPECT_FALSE(m->_DEAD || m->_SLOW || m->_STUN);
        // The settling frame passes no game time, so the monster has not yet left the place that
        // it recorded.
        EXPECT_EQ(m->_ORIGINAL_POS, m->node().world_position());
        EXPECT_EQ(m->_ORIGINAL_ANGLE.z, 40);
    }
}

TEST_F(Monsters, walk_straight_down_the_lane_faster_in_fever_unless_a_boss) {
    struct Case {
        const char* path;
        int game_speed;
        float fever;
        float walked;  // world units in a quarter of a second
    };
    // The distance is speed x game speed x fever x 0.25 s. A minion of speed 1 at x2 in fever 3
    // covers 1.5; a boss of speed 0.18 at x2 covers 0.09, because fever is left out for it.
    const Case cases[] = {
        {"Prefab/Monster/MINION_1", 1, 1, 0.25f}, {"Prefab/Monster/MINION_1", 1, 3, 0.75f},
        {"Prefab/Monster/MINION_1", 2, 3, 1.5f},  {"Prefab/Monster/BOSS_2", 1, 3, 0.045f},
        {"Prefab/Monster/BOSS_2", 2, 3, 0.09f},
    };
    for (const Case& c : cases) {
        obj->_GAME_SPEED = c.game_speed;
        obj->_FEVER_SPEED = c.fever;
        MNG_MONSTER* m = spawn_started(0, c.path, 72);
        frames(15);
        EXPECT_NEAR(arena::kRimWorld - from_base(*m), c.walked, 1e-3) << c.path << " x" << c.game_speed;
        // The lane's angle sits on the pivot, so the body itself only moves along its local y
        // axis.
        EXPECT_NEAR(m->node().local_position.x, 0, 1e-3);  // still on its lane
        e.destroy_now(m->pivot());
    }
}

TEST_F(Monsters, never_walk_past_the_centre) {
    // Without the base there is no arrival to send the monster back to the rim, so it can reach
    // the centre.
    e.destroy_now(base);
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/MINION_1", 0, 1);
    frames(3);
    // Exact equality: a step longer than the distance left has to stop at the centre, not carry
    // the body out on the other side.
    EXPECT_EQ(m->node().world_position(), engine::Vec3{});
}

TEST_F(Monsters, puppet_stands_still_in_reach_and_clear_of_the_base) {
    // A touch would use up this shield first, so both the shield count and the base's hit points
    // must stay unchanged.
    obj->_SHIELD_COUNT = 1;
    MNG_MONSTER* p = spawn_started(0, "Prefab/Monster/PUPPET");
    const engine::Vec3 at = p->node().world_position();
    seconds(5);
    EXPECT_EQ(p->node().world_position(), at);
    EXPECT_EQ(obj->_SHIELD_COUNT, 1);
    EXPECT_EQ(tower->_HP, 100);
    EXPECT_LT(at.length(), 2.6f);  // within the shortest tower range
}

TEST_F(Monsters, arrival_sends_it_round_again_last_in_order_and_no_longer_doomed) {
    obj->_ANGLE = 100;                                                    // the round's lane step is 30
    MNG_MONSTER* a = spawn_started(0, "Prefab/Monster/MINION_1", 0, 60);  // touching the base
    MNG_MONSTER* b = spawn_started(0, "Prefab/Monster/MINION_1", 90);
    // Marks it as doomed while it still has 40 hit points, as when a shot judged lethal is still
    // in flight. If arrival left the mark, the towers would go on ignoring a living monster.
    a->_DEAD = true;
    a->_HP = 40;
    frames(1);
    EXPECT_EQ(monster(0), b);
    EXPECT_EQ(monster(1), a);
    // The shared lane angle moves on by the round's step, 100 + 30, and the monster takes the new
    // value as its lane.
    EXPECT_EQ(obj->_ANGLE, 130);
    EXPECT_EQ(a->pivot()->local_rotation.z, 130);
    EXPECT_NEAR(a->_ORIGINAL_POS.length(), arena::kRimWorld, 1e-4);
    // A body hangs below its pivot, so at lane angle 130 it stands at (sin 130, -cos 130) times
    // the rim distance. Negating both gives atan2(-sin 130, cos 130), which is -130 degrees.
    EXPECT_NEAR(std::atan2(-a->_ORIGINAL_POS.x, -a->_ORIGINAL_POS.y) / engine::kDegToRad, -130, 1e-2);
    EXPECT_FALSE(a->_DEAD);
    EXPECT_EQ(a->_HP, 40);  // it keeps its hit points and pays nothing
    // The base loses the minion's 5 damage.
    EXPECT_EQ(tower->_HP, 95);
    EXPECT_EQ(tower->LABEL_HP->text, "95/100");
    EXPECT_EQ(monster_count(), 2u);
    EXPECT_FLOAT_EQ(a->_HP_BAR->fill_amount, 0.4f);
}

TEST_F(Monsters, a_monster_killed_in_the_step_it_reaches_the_base_does_not_arrive) {
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/MINION_1", 0, 60);  // touching the base
    m->_HP = 0;
    // The node stays in the scene until the end of the frame, so the contact with the base still
    // happens in this step. Without a check for death the base would drop to 95.
    m->DEATH_MONSTER();  // a shot's contact earlier in the same physics step
    frames(1);
    EXPECT_EQ(tower->_HP, 100);
    EXPECT_EQ(monster_count(), 0u);
}

TEST_F(Monsters, shields_take_the_first_arrivals_then_the_base_pays) {
    set_relic(5, 2);
    obj->_SHIELD_COUNT = 2;
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/MINION_1", 0, 420);
    struct Step {
        int shields;
        float fill;
        float base_hp;
    };
    // Two shields absorb two arrivals, with the gauge at 1/2 and then 0; the third arrival finds
    // none left and costs the base 5.
    for (const Step& s : {Step{1, 0.5f, 100}, Step{0, 0, 100}, Step{0, 0, 95}}) {
        // Puts the body back in touch with the base on whatever lane the last arrival gave it, so
        // each pass makes exactly one arrival.
        m->node().local_position = {0, -60, 0};
        frames(1);
        seconds(1.2);  // the gauge tween (1 s) ends; the monster walks in from the rim meanwhile
        EXPECT_EQ(obj->_SHIELD_COUNT, s.shields);
        EXPECT_FLOAT_EQ(obj->SPRITE_SHIELD->fill_amount, s.fill);
        EXPECT_EQ(tower->_HP, s.base_hp);
    }
}

TEST_F(Monsters, slow_and_stun_neither_stack_nor_extend) {
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/MINION_1");  // speed 1
    // Slows for 1.5 s, halving the speed of 1.
    m->CTRL_MONSTER("SLOW", 1.5f, 0.5f);
    EXPECT_FLOAT_EQ(m->_SPEED, 0.5f);
    seconds(0.5);
    m->CTRL_MONSTER("SLOW", 1.5f, 0.5f);  // already slowed: no lower
    EXPECT_FLOAT_EQ(m->_SPEED, 0.5f);
    seconds(0.5);
    m->CTRL_MONSTER("STUN", 2, 0);  // t = 1
    EXPECT_EQ(m->_SPEED, 0);
    seconds(0.6);  // t = 1.6: the first slow has ended and restored full speed mid-stun
    EXPECT_TRUE(m->_STUN);
    // This also proves that the second slow did not extend the first: restarted at t = 0.5, it
    // would have lasted until t = 2 and the speed would not be back at 1.
    EXPECT_FLOAT_EQ(m->_SPEED, 1);
    // The stun that began at t = 1 lasts 2 s and so ends at t = 3.
    seconds(1.5);  // t = 3.1
    EXPECT_FALSE(m->_STUN);
    EXPECT_FALSE(m->_SLOW);
    EXPECT_FLOAT_EQ(m->_SPEED, 1);
    m->CTRL_MONSTER("FREEZE", 5, 0);  // unknown: nothing
    EXPECT_FLOAT_EQ(m->_SPEED, 1);

    obj->_GAME_SPEED = 2;  // a 2-second stun at x2 lasts 1 second
    m->CTRL_MONSTER("STUN", 2, 0);
    seconds(0.9);
    EXPECT_TRUE(m->_STUN);
    seconds(0.2);
    EXPECT_FALSE(m->_STUN);
}

// An empty component, there only to give the area's node something that can run a routine.
struct Area : engine::Component {};

TEST_F(Monsters, damage_over_time_ticks_after_leaving_the_area_until_it_is_gone) {
    MNG_MONSTER* m = spawn_started(100, "Prefab/Monster/MINION_1");
    engine::Node* area = parent_tower->create_child("SKILL_MAGNETIC_0");
    // The routine belongs to the area, not to the monster, so it lives as long as the area does.
    // No contact between the two is needed: the monster takes 10 every 1.5 s wherever it walks.
    area->add<Area>()->start_routine(m->DOT_MONSTER(engine::Ref<engine::Node>(area), 1.5f, 10));
    EXPECT_EQ(m->_HP, 90);  // the first tick lands at once
    seconds(1.6);
    EXPECT_EQ(m->_HP, 80);
    seconds(1.5);  // t = 3.1
    EXPECT_EQ(m->_HP, 70);
    // Removing the owner ends the routine. The next tick was due at t = 4.5, within the 2 s that
    // follow, and would have left 60.
    e.destroy_now(area);
    seconds(2);
    EXPECT_EQ(m->_HP, 70);
}

TEST_F(Monsters, damage_over_time_stops_quietly_when_the_monster_dies_first) {
    MNG_MONSTER* m = spawn_started(15, "Prefab/Monster/MINION_1");
    obj->_MONEY = 0;
    obj->_CURRENT_KILL = 5;
    engine::Node* area = parent_tower->create_child("SKILL_MUSHROOM_0");
    // The first tick takes 15 down to 5 at once, so the routine is waiting for its second tick
    // when the monster dies.
    area->add<Area>()->start_routine(m->DOT_MONSTER(engine::Ref<engine::Node>(area), 1, 10));
    seconds(0.5);
    m->_HP -= 20;  // a shot finishes it while the area's link waits
    m->DEATH_MONSTER();
    seconds(3);  // the area's link wakes to a removed monster and ends
    EXPECT_EQ(monster_count(), 0u);
    // The kill is paid once, by the direct DEATH_MONSTER call; the waking routine adds no second
    // payment.
    EXPECT_EQ(obj->_MONEY, 2);
    EXPECT_EQ(obj->_CURRENT_KILL, 4);
    EXPECT_TRUE(area->alive());
}

TEST_F(Monsters, two_lethal_hits_in_one_step_during_fever_pay_once) {
    obj->_MONEY = 10;
    obj->_FEVER_GOLD = 1;
    obj->_FEVER_COUNT = 0;
    obj->_CURRENT_KILL = 3;
    MNG_MONSTER* m = spawn_started(5, "Prefab/Monster/MINION_1", 0, 300);  // gold 2
    // Standing still keeps it in the path of both darts.
    m->_SPEED = 0;
    // Two piercing darts (6 each) from two slots fly side by side and touch it in the same step.
    equip(0, "0_DART", 0);
    equip(1, "0_DART", 0);
    seconds(1);
    EXPECT_EQ(monster_count(), 0u);
    // 10 + 2 gold + 1 fever bonus. A second payment would also show in the kill count, the fever
    // count and the experience.
    EXPECT_EQ(obj->_MONEY, 13);
    EXPECT_EQ(obj->_CURRENT_KILL, 2);
    EXPECT_EQ(obj->_FEVER_COUNT, 1);
    EXPECT_EQ(obj->_EXP, 1);
    EXPECT_EQ(obj->LABEL_MONSTER->text, "2");
    EXPECT_EQ(obj->SPRITE_FEVER->color, (engine::Color{1, 0.92f, 0.016f, 1}));  // charging: yellow
}

TEST_F(Monsters, a_later_death_call_pays_nothing) {
    obj->_MONEY = 0;
    obj->_CURRENT_KILL = 2;
    obj->_FEVER_GOLD = 1;
    // One kill short of the full charge of 200.
    obj->_FEVER_COUNT = 199;
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/MINION_1");
    m->_HP = -1;
    m->DEATH_MONSTER();
    m->DEATH_MONSTER();
    // The first call pays 2 gold + 1 fever bonus; the second adds nothing, even though the node is
    // still there.
    EXPECT_EQ(obj->_MONEY, 3);
    EXPECT_EQ(obj->_CURRENT_KILL, 1);
    EXPECT_EQ(obj->_FEVER_COUNT, 200);
    EXPECT_EQ(obj->SPRITE_FEVER->color, (engine::Color{1, 0, 0, 1}));  // full: red
    EXPECT_TRUE(m->_DEAD);
    // The first death clears the gold and takes _DEAD_COUNT from 1 to 0, and the second call
    // leaves both as they are.
    EXPECT_EQ(m->_GOLD, 0);
    EXPECT_EQ(m->_DEAD_COUNT, 0);
    EXPECT_EQ(monster_count(), 1u);  // removed at the end of the frame
    frames(1);
    EXPECT_EQ(monster_count(), 0u);
    // The gauge moves by a tween of 1 s, so its fill is read only after that.
    seconds(1.1);
    EXPECT_FLOAT_EQ(obj->SPRITE_FEVER->fill_amount, 1);
}

TEST_F(Monsters, a_boss_pays_its_gold_without_fever_bonus_or_charge) {
    data->_GAME_MODE = BALANCE::MODE_IRON;  // experience x2
    obj->_MONEY = 0;
    obj->_FEVER_GOLD = 1;
    obj->_FEVER_COUNT = 50;
    obj->_CURRENT_KILL = 1;
    MNG_MONSTER* m = spawn_started(0, "Prefab/Monster/BOSS_2");
    m->_HP = 0;
    m->DEATH_MONSTER();
    // The boss's own 110 gold, without the 1 extra that fever would give for a minion.
    EXPECT_EQ(obj->_MONEY, 110);
    EXPECT_EQ(obj->_FEVER_COUNT, 50);
    // 200 for this boss, doubled by the mode.
    EXPECT_EQ(obj->_EXP, 400);
    EXPECT_EQ(obj->_CURRENT_KILL, 0);
}

TEST_F(Monsters, the_puppet_pays_nothing_and_stays) {
    obj->_MONEY = 7;
    obj->_CURRENT_KILL = 0;
    MNG_MONSTER* p = spawn_started(0, "Prefab/Monster/PUPPET");
    p->_HP = -5;
    p->DEATH_MONSTER();
    // A dead monster is removed at the end of a frame, so one has to pass before the count proves
    // that the puppet stays.
    frames(1);
    EXPECT_EQ(obj->_MONEY, 7);
    EXPECT_EQ(monster_count(), 1u);
}

TEST(KillExperience, tier_base_times_the_mode_factor) {
    EXPECT_EQ(kill_experience("MINION_3", 300), 15);
    EXPECT_EQ(kill_experience("BOSS_5", 3000), 27500);
    EXPECT_EQ(kill_experience("MINION_1", 100), 1);
    // The mode must match exactly: a value between two modes is not rounded to a neighbour.
    EXPECT_EQ(kill_experience("MINION_3", 250), 0);  // not one of the nine modes
    EXPECT_EQ(kill_experience("PUPPET", 100), 0);
    EXPECT_EQ(kill_experience("MINION_6", 100), 0);
}

}  // namespace
}  // namespace rimguard::testing
