// Splash shots and their skill areas: the direct hit and the area, the areas' lifetimes, the
// slows of the ice-arrow and smoke-bomb areas and the damage over time that ends with its area.
#include <gtest/gtest.h>

#include <map>

#include "combat/shots_fixture.h"
#include "combat/tower_splash.h"

namespace rimguard::testing {
namespace {

class Splash : public ShotsTest {
  protected:
    // A splash shot standing `from_centre` out on lane 0, ready to leave its area there.
    TOWER_SPLASH* shot_at(const std::string& name, float from_centre, float splash) {
        engine::Node* n = e.instantiate("Prefab/Tower/" + name, parent_tower);
        n->local_position = {0, -from_centre, 0};
        auto* s = n->get<TOWER_SPLASH>();
        s->PARENT_TOWER = parent_tower;
        s->PARENT_MONSTER = parent_monster;
        s->_SPLASH_DAMAGE = splash;
        return s;
    }
    // The shot leaves its area (by its name) where it stands.
    static void land(TOWER_SPLASH* shot) {
        static const std::map<std::string, void (TOWER_SPLASH::*)()> create = {
            {"BOMB", &TOWER_SPLASH::CREATE_BOMB},           {"CARD", &TOWER_SPLASH::CREATE_CARD},
            {"DECAYBOMB", &TOWER_SPLASH::CREATE_DECAYBOMB}, {"ICEARROW", &TOWER_SPLASH::CREATE_ICEARROW},
            {"MAGNETIC", &TOWER_SPLASH::CREATE_MAGNETIC},   {"MUSHROOM", &TOWER_SPLASH::CREATE_MUSHROOM},
            {"SMOKEBOMB", &TOWER_SPLASH::CREATE_SMOKEBOMB}};
        (shot->*create.at(shot->node().name()))();
    }
    // Moves a monster onto a spot of lane 0.
    static void step_onto(MNG_MONSTER* m, float from_centre) {
        m->node().parent()->local_rotation = {};
        m->node().local_position = {0, -from_centre, 0};
    }
};

TEST_F(Splash, direct_hit_then_area_finishes_the_target_and_pays_once) {
    MNG_MONSTER* in_the_way = placed(1e6f, 0, 110);
    in_the_way->_DEAD = true;  // doomed by an earlier shot: the splash shot flies over it
    MNG_MONSTER* m = placed(30, 0, 250);
    int32_t money = obj->_MONEY;
    engine::Node* shot = shoot("SPLASH", "BOMB", 6, kEverywhere, 10, 50);
    ASSERT_TRUE(shot);
    EXPECT_FALSE(m->_DEAD);  // 10 does not kill 30: the splash is not counted
    engine::Ref<engine::Node> body(&m->node());
    seconds(1);
    EXPECT_FALSE(body);
    EXPECT_EQ(obj->_MONEY - money, 2);  // the round table's gold, once
    EXPECT_EQ(shots_named("BOMB"), 0);
    EXPECT_FLOAT_EQ(lost(in_the_way), 0);
}

TEST_F(Splash, every_monster_inside_the_landing_spot_takes_the_splash_once) {
    MNG_MONSTER* target = placed(1000, 0, 200);
    MNG_MONSTER* behind = placed(1000, 0, 225);
    MNG_MONSTER* beside = placed(1000, 6, 205);
    MNG_MONSTER* elsewhere = placed(1000, 180, 200);
    engine::Ref<engine::Node> shot(shoot("SPLASH", "CARD", 6, kEverywhere, 8, 12));
    engine::Node* area = nullptr;
    for (int f = 0; f < 60 && !area; ++f) {
        frames(1);
        if (obj->SKILL && obj->SKILL->name() == "SKILL_CARD_0") area = obj->SKILL.get();
    }
    ASSERT_TRUE(area);
    EXPECT_EQ(area->tag, "SPLASH");
    EXPECT_FLOAT_EQ(area->get<TOWER_SPLASH>()->_DAMAGE, 12);
    EXPECT_FALSE(area->get<TOWER_SPLASH>()->TARGET);
    seconds(1);
    EXPECT_FALSE(shot);
    EXPECT_EQ(shots_named("SKILL_CARD_0"), 0);
    EXPECT_FLOAT_EQ(lost(target), 8 + 12);
    EXPECT_FLOAT_EQ(lost(behind), 12);
    EXPECT_FLOAT_EQ(lost(beside), 12);
    EXPECT_FLOAT_EQ(lost(elsewhere), 0);
}

TEST_F(Splash, a_shot_whose_target_vanished_leaves_no_area) {
    MNG_MONSTER* m = placed(1000, 0, 300);
    engine::Ref<engine::Node> shot(shoot("SPLASH", "BOMB", 1, kEverywhere, 10, 50));
    e.destroy_now(m->node().parent());
    frames(2);
    EXPECT_FALSE(shot);
    EXPECT_EQ(shot_count(), 0u);
}

TEST_F(Splash, a_bomb_area_lasts_a_quarter_second_divided_by_the_game_speed) {
    struct Case {
        int speed;
        double walk_in_after;
        bool hit;
    };
    for (const Case& c :
         {Case{1, 0.2, true}, Case{1, 0.3, false}, Case{2, 0.1, true}, Case{2, 0.15, false}}) {
        obj->_GAME_SPEED = c.speed;
        MNG_MONSTER* m = placed(1000, 180, 300);  // away from the spot
        land(shot_at("BOMB", 200, 50));
        seconds(c.walk_in_after);
        step_onto(m, 200);
        frames(2);
        EXPECT_FLOAT_EQ(lost(m), c.hit ? 50 : 0) << "x" << c.speed << " after " << c.walk_in_after;
        e.destroy_now(m->node().parent());
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
    }
}

TEST_F(Splash, slows_halve_the_speed_without_stacking_or_extending) {
    struct Case {
        const char* shot;
        double slow_sec;  // at x1
    };
    for (const Case& c : {Case{"ICEARROW", 1.5}, Case{"SMOKEBOMB", 2.0}}) {
        MNG_MONSTER* m = placed(1e6f, 0, 200, /*walking=*/true);
        m->_SPEED = m->_ORG_SPEED = 0.01f;  // almost still, so it stays in the spot
        land(shot_at(c.shot, 200, 5));
        frames(2);
        EXPECT_TRUE(m->_SLOW) << c.shot;
        EXPECT_FLOAT_EQ(m->_SPEED, 0.005f) << c.shot;
        seconds(0.5);
        // A second area adds its damage but no further slow, and does not extend the first.
        land(shot_at(c.shot, 200, 5));
        frames(2);
        EXPECT_FLOAT_EQ(lost(m), 10) << c.shot;
        EXPECT_FLOAT_EQ(m->_SPEED, 0.005f) << c.shot;
        seconds(c.slow_sec - 0.5 - 4.0 / 60 + 0.05);
        EXPECT_FLOAT_EQ(m->_SPEED, 0.01f) << c.shot << ": the first slow's end restores full speed";
        e.destroy_now(m->node().parent());
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
    }
}

TEST_F(Splash, damage_over_time_ticks_at_once_then_each_period_and_ends_with_its_area) {
    struct Case {
        const char* shot;
        int speed;
        double period, life;  // seconds of the run, game speed applied
        int inner_ticks;      // ticks due while the area surely exists
    };
    for (const Case& c : {Case{"MUSHROOM", 1, 1.0, 3.0, 2}, Case{"MAGNETIC", 2, 0.75, 1.5, 1}}) {
        obj->_GAME_SPEED = c.speed;
        MNG_MONSTER* m = placed(1e6f, 0, 200);
        TOWER_SPLASH* s = shot_at(c.shot, 200, 10);
        land(s);
        e.destroy_now(&s->node());
        frames(2);
        EXPECT_FLOAT_EQ(lost(m), 20) << c.shot << ": the first tick and the entry hit";
        // The monster walks out; the chain goes on while the area exists.
        m->node().local_position = {0, -400, 0};
        for (int tick = 1; tick <= c.inner_ticks; ++tick) {
            seconds(c.period);
            EXPECT_FLOAT_EQ(lost(m), 20 + 10 * tick) << c.shot << " tick " << tick;
        }
        seconds(c.life);
        float after_area = lost(m);
        EXPECT_LE(after_area, 20 + 10 * (c.inner_ticks + 1)) << c.shot;
        seconds(3 * c.period);
        EXPECT_FLOAT_EQ(lost(m), after_area) << c.shot << ": the chain ended with its area";
        e.destroy_now(m->node().parent());
    }
}

}  // namespace
}  // namespace rimguard::testing
