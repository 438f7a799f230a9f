// The shared target search, the doom step of each kind and the two CREATE_TOWER overloads.
#include <gtest/gtest.h>

#include "combat/shots_fixture.h"
#include "combat/tower_boomerang.h"
#include "combat/tower_flash.h"
#include "combat/tower_ghost.h"
#include "combat/tower_penetrance.h"
#include "combat/tower_satellite.h"
#include "combat/tower_shooting.h"
#include "combat/tower_splash.h"

namespace rimguard::testing {
namespace {

using TargetSearch = ShotsTest;

TEST_F(TargetSearch, nearest_living_candidate_in_range_wins_and_ties_go_to_the_earlier) {
    MNG_MONSTER* far_out = placed(100, 0, 380);  // out of range
    MNG_MONSTER* first = placed(100, 90, 200);
    MNG_MONSTER* doomed = placed(100, 180, 120);
    MNG_MONSTER* twin = placed(100, 270, 200);
    doomed->_DEAD = true;

    // One point of damage against 100 hit points: a lethal shot would mark its target dead on
    // creation and upset the second search below.
    engine::Node* shot = shoot("SHOOTING", "FIREBALL", 6, world(300), 1);
    ASSERT_TRUE(shot);
    auto* b = shot->get<TOWER_SHOOTING>();
    EXPECT_EQ(b->TARGET.get(), &first->node());
    EXPECT_EQ(b->_NEAR, 1);
    ASSERT_EQ(b->MONSTER.size(), 3u);  // the doomed one is a candidate, never the choice
    // Entry 1 is the doomed monster at 120, between the two at 200, so the list keeps the order of
    // creation and is not sorted by distance. The monster at 380 lies beyond 300 and is not
    // listed.
    EXPECT_FLOAT_EQ(b->MONSTER[1].centre_distance, 120);
    (void)far_out;
    (void)twin;

    // Once the first is gone too, its twin at the same distance is next.
    first->_DEAD = true;
    // No frame has run since the first shot, so nothing has moved or been hurt. Only the dead mark
    // differs between the two searches.
    shot = shoot("SHOOTING", "FIREBALL", 6, world(300), 1);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get<TOWER_SHOOTING>()->TARGET.get(), &twin->node());
}

TEST_F(TargetSearch, a_shot_without_a_living_candidate_is_removed_at_once) {
    struct Case {
        const char* type;
        const char* name;
        bool flash;
    };
    // The flag picks the CREATE_TOWER overload: the flash kinds take no speed or splash damage and
    // go through the six-argument one.
    const Case kinds[] = {{"SHOOTING", "BULLET", false},     {"SPLASH", "BOMB", false},
                          {"PENETRANCE", "DART", false},     {"GHOST", "GHOST", false},
                          {"BOOMERANG", "BOOMERANG", false}, {"FLASH", "BEAM", true},
                          {"FLASH", "EXPLOSION", true}};
    MNG_MONSTER* out = placed(100, 0, 400);
    MNG_MONSTER* doomed = placed(100, 90, 100);
    doomed->_DEAD = true;
    for (const Case& c : kinds) {
        // Candidates exist, but none alive; then none in range.
        for (float range : {world(300), world(50)}) {
            engine::Node* shot =
                c.flash ? flash(c.type, c.name, range, 1, 1) : shoot(c.type, c.name, 5, range, 1, 1, 1);
            EXPECT_EQ(shot, nullptr) << c.name << " range " << range;
            // A null result alone could also mean that no node was made. The count shows that
            // nothing is left under the tower parent, without a frame having run.
            EXPECT_EQ(shot_count(), 0u) << c.name;
        }
    }
    (void)out;
}

TEST_F(TargetSearch, only_shooting_splash_and_boomerang_doom_a_target_they_will_kill) {
    struct Case {
        const char* type;
        const char* name;
        float damage, splash, hp;
        bool doomed;
    };
    // A target is doomed when the direct damage covers its hit points: 5 against 5 dooms, 4.9
    // against 5 does not. The bomb with 10 against 11 stays undoomed although its splash of 50
    // would more than make up the difference. Piercing shots and the ghost never doom, not even
    // with 50 against 5.
    const Case cases[] = {
        {"SHOOTING", "BULLET", 5, 0, 5, true},     {"SHOOTING", "BULLET", 4.9f, 0, 5, false},
        {"SPLASH", "BOMB", 10, 50, 10, true},      {"SPLASH", "BOMB", 10, 50, 11, false},  // direct hit only
        {"BOOMERANG", "BOOMERANG", 5, 0, 5, true}, {"PENETRANCE", "DART", 50, 0, 5, false},
        {"PENETRANCE", "STORM", 50, 0, 5, false},  {"GHOST", "GHOST", 50, 50, 5, false},
    };
    for (const Case& c : cases) {
        MNG_MONSTER* m = placed(c.hp, 0, 200);
        shoot(c.type, c.name, 5, kEverywhere, c.damage, c.splash, 1);
        // Checked before any frame runs, so the mark comes from creating the shot and not from a
        // hit.
        EXPECT_EQ(m->_DEAD, c.doomed) << c.name << " " << c.damage << " on " << c.hp;
        // The whole pivot goes, monster included. A leftover at the same 200 units would win the
        // tie as the earlier candidate, and the next case would look at a monster nobody aimed at.
        e.destroy_now(m->node().parent());
        while (shot_count() > 0) e.destroy_now(parent_tower->child(0));
    }
    // Five hit points against 50 damage from a beam, a blast and a satellite. Each would kill, yet
    // none of them marks the monster when created.
    MNG_MONSTER* m = placed(5, 0, 200);
    flash("FLASH", "BEAM", kEverywhere, 50, 1);
    flash("FLASH", "EXPLOSION", kEverywhere, 50, 1);
    flash("SATELLITE", "SATELLITE", 90, 50, 1);
    EXPECT_FALSE(m->_DEAD);
}

TEST_F(TargetSearch, a_monster_whose_behaviour_has_not_run_yet_is_aimed_at_where_it_stands) {
    // Spawned by the round loop after this frame's updates: the scheduler may see it first.
    engine::Node* pivot = spawn("Prefab/Monster/MINION_1", 60, 300);
    engine::Node* body = pivot->child(0);
    engine::Node* dart = shoot("PENETRANCE", "DART", 6, kEverywhere, 1, 0, 1);
    ASSERT_TRUE(dart);
    // For a monster that has started, a dart heads for the rim point stored in `_ORIGINAL_POS`.
    // Here that is not recorded yet, so the body's present world position takes its place.
    EXPECT_EQ(dart->get<TOWER_PENETRANCE>()->ORIGINAL_POS, body->world_position());
    EXPECT_FLOAT_EQ(dart->get<TOWER_PENETRANCE>()->ORIGINAL_ANGLE.z, 60);
    engine::Node* blast = flash("FLASH", "EXPLOSION", kEverywhere, 1, 1);
    ASSERT_TRUE(blast);
    auto* f = blast->child(0)->get<TOWER_FLASH>();
    // The blast stores the spot in the pivot's own units, 300 down the lane, whereas the dart
    // above stores world coordinates. The angle is what puts the spot on the right lane.
    EXPECT_EQ(f->ORIGINAL_POS, (engine::Vec3{0, -300, 0}));
    EXPECT_FLOAT_EQ(f->ORIGINAL_ANGLE.z, 60);
}

// [SECTION] CREATE_TOWER

using CreateTower = ShotsTest;

TEST_F(CreateTower, fills_each_kind_and_grows_it_by_the_size_relic) {
    set_relic(6, 4);  // +0.2 on each axis
    // One target serves every search below. None of these kinds dooms its target, so it stays
    // available from shot to shot.
    placed(1000, 30, 250);

    // For a ghost, the splash argument carries the damage of the way back: 70 ends up in
    // `_GHOST_DAMAGE`, while 100 remains the damage of the way out.
    engine::Node* ghost = shoot("GHOST", "GHOST", 4, kEverywhere, 100, 70, 0.8f);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->local_scale, (engine::Vec3{1.2f, 1.2f, 1.2f}));
    EXPECT_EQ(ghost->local_position, (engine::Vec3{}));
    auto* g = ghost->get<TOWER_GHOST>();
    EXPECT_EQ(g->PARENT_TOWER.get(), parent_tower);
    EXPECT_EQ(g->PARENT_MONSTER.get(), parent_monster);
    EXPECT_FLOAT_EQ(g->_SPEED, 4);
    EXPECT_FLOAT_EQ(g->_DAMAGE, 100);
    EXPECT_FLOAT_EQ(g->_GHOST_DAMAGE, 70);
    EXPECT_FLOAT_EQ(g->_DEATH_TIME, 0.8f);
    EXPECT_FLOAT_EQ(g->ORIGINAL_ANGLE.z, 30);  // the lane is copied

    // Beams grow in length only, by twice the bonus; their part starts dark.
    engine::Node* beam = flash("FLASH", "BEAM", kEverywhere, 60, 0.4f);
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->local_scale, (engine::Vec3{1, 1, 1}));
    engine::Node* part = beam->child(0);
    // The root stays at scale 1 and the part takes the bonus: 1 + 2 * 0.2 = 1.4 on x, with y and z
    // unchanged.
    EXPECT_EQ(part->local_scale, (engine::Vec3{1.4f, 1, 1}));
    EXPECT_FALSE(part->get<engine::Sprite>()->enabled());
    EXPECT_FALSE(part->get<engine::Collider>()->enabled());
    EXPECT_EQ(part->get<engine::Collider>()->shape, engine::ShapeKind::Box);
    EXPECT_FLOAT_EQ(part->get<TOWER_FLASH>()->_DAMAGE, 60);
    EXPECT_EQ(flash("FLASH", "FIREBREATH", kEverywhere, 1, 1)->child(0)->get<engine::Collider>()->shape,
              engine::ShapeKind::Polygon);

    engine::Node* blast = flash("FLASH", "EXPLOSION", kEverywhere, 1, 1);
    ASSERT_TRUE(blast);
    // The explosion takes the plain bonus on all three axes, again on the part: 1 + 0.2 = 1.2.
    EXPECT_EQ(blast->child(0)->local_scale, (engine::Vec3{1.2f, 1.2f, 1.2f}));
    EXPECT_EQ(blast->child(0)->get<engine::Collider>()->shape, engine::ShapeKind::Circle);

    // The satellite's turning speed arrives in the distance's place; its bodies grow.
    engine::Node* ring = flash("SATELLITE", "SATELLITE", 90, 35, 3);
    ASSERT_TRUE(ring);
    // The ring and its bodies carry the same behaviour type. CREATE_TOWER fills the ring's copy,
    // and the bodies receive their damage from it once frames run.
    auto* s = ring->get<TOWER_SATELLITE>();
    EXPECT_FLOAT_EQ(s->_SPEED, 90);
    EXPECT_FLOAT_EQ(s->_DAMAGE, 35);
    EXPECT_FLOAT_EQ(s->_DEATH_TIME, 3);
    // Without this check, a ring that had no bodies would pass the loop below unnoticed.
    ASSERT_GT(ring->child_count(), 0u);
    for (const auto& body : ring->children()) EXPECT_EQ(body->local_scale, (engine::Vec3{1.2f, 1.2f, 1.2f}));

    // An unknown kind leaves the node as the template made it.
    engine::Node* odd = shoot("LASER", "BULLET", 4, kEverywhere, 9);
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->get<TOWER_SHOOTING>()->TARGET);
    EXPECT_FLOAT_EQ(odd->get<TOWER_SHOOTING>()->_DAMAGE, 0);
}

TEST_F(CreateTower, every_tower_template_carries_its_behaviour_where_expected) {
    const char* rooted[] = {"FIREBALL", "BULLET",      "KNIFE",       "SPEAR",    "HELLFIRE", "CROW", "AXE",
                            "ELECDART", "SILVERARROW", "POISONSPEAR", "WATERGUN", "GATLING",  "PULSE"};
    for (const char* name : rooted) {
        // Instantiated directly, without CREATE_TOWER, so the checks see only what the template
        // itself holds.
        engine::Node* n = e.instantiate(std::string("Prefab/Tower/") + name, parent_tower);
        ASSERT_TRUE(n) << name;
        EXPECT_TRUE(n->get<TOWER_SHOOTING>()) << name;
        EXPECT_NE(n->tag, "SPLASH") << name;
        auto* c = n->get<engine::Collider>();
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->layer, arena::kLayerShot);
        EXPECT_EQ(c->mask, arena::kMaskShot);
    }
    for (const char* name : {"BOMB", "CARD", "DECAYBOMB", "ICEARROW", "MAGNETIC", "MUSHROOM", "SMOKEBOMB"}) {
        // These kinds come as a pair: the flying shot and the area named after it, such as BOMB
        // and SKILL_BOMB_0. Both carry the splash behaviour, so the tag is what tells the area
        // from the shot.
        engine::Node* shot = e.instantiate(std::string("Prefab/Tower/") + name, parent_tower);
        engine::Node* area = e.instantiate(std::string("Prefab/Skill/SKILL_") + name + "_0", parent_tower);
        ASSERT_TRUE(shot && area) << name;
        EXPECT_TRUE(shot->get<TOWER_SPLASH>() && area->get<TOWER_SPLASH>()) << name;
        EXPECT_NE(shot->tag, "SPLASH") << name;
        EXPECT_EQ(area->tag, "SPLASH") << name;
    }
    for (const char* name : {"DART", "PALM", "HELLARROW", "STORM"})
        EXPECT_TRUE(
            e.instantiate(std::string("Prefab/Tower/") + name, parent_tower)->get<TOWER_PENETRANCE>());
    // The pulse wave pierces, whereas the tower template PULSE in the first list is an ordinary
    // shooting one.
    EXPECT_TRUE(e.instantiate("Prefab/Skill/SKILL_PULSE_0", parent_tower)->get<TOWER_PENETRANCE>());
    EXPECT_TRUE(e.instantiate("Prefab/Tower/GHOST", parent_tower)->get<TOWER_GHOST>());
    // The returning ghost has a template of its own. It needs a sprite because the ghost is tinted
    // on its way back.
    engine::Node* back = e.instantiate("Prefab/Passive/Unique/GHOST", parent_tower);
    EXPECT_TRUE(back->get<TOWER_GHOST>() && back->get<engine::Sprite>());
    EXPECT_TRUE(e.instantiate("Prefab/Tower/BOOMERANG", parent_tower)->get<TOWER_BOOMERANG>());
    for (const char* name : {"BEAM", "FIREBREATH", "EXPLOSION"}) {
        engine::Node* n = e.instantiate(std::string("Prefab/Tower/") + name, parent_tower);
        // For flash kinds the behaviour and the sprite belong to the first child. The root only
        // gives the lane's angle, which lets the part move along its local y axis.
        ASSERT_TRUE(n && n->child(0)) << name;
        EXPECT_EQ(n->child(0)->name(), name);  // the behaviour tests its own node's name
        EXPECT_TRUE(n->child(0)->get<TOWER_FLASH>() && n->child(0)->get<engine::Sprite>()) << name;
    }
    engine::Node* chain = e.instantiate("Prefab/Skill/SKILL_EXPLOSION_0", parent_tower);
    // The chain's blasts are built the same way, with the behaviour's node as the first child, but
    // that child bears the skill's name and not EXPLOSION.
    EXPECT_EQ(chain->child(0)->name(), "SKILL_EXPLOSION_0");
    engine::Node* ring = e.instantiate("Prefab/Tower/SATELLITE", parent_tower);
    EXPECT_EQ(ring->name(), "SATELLITE");
    for (const auto& body : ring->children())
        EXPECT_TRUE(body->get<TOWER_SATELLITE>() && body->get<engine::Collider>());
}

}  // namespace
}  // namespace rimguard::testing
