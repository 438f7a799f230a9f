// Trigger colliders through whole engine frames: contact-begin for each shape, overlap at creation,
// separation, layers, removal, and shapes that follow their node's transform or fields.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/quiet_engine.h"

namespace {

using engine::Collider;
using engine::Component;
using engine::Engine;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

// Records the names of the nodes whose colliders began to touch this node's collider.
struct Touches : Component {
    // Each contact-begin appends one name, so the list's length is the running hit count that
    // hits() returns, and a name may appear again after a separation.
    std::vector<std::string> names;
    void on_trigger_enter(Collider& other) override { names.push_back(other.node().name()); }
};

// Switches its own collider off at the first contact.
struct DisableOnTouch : Touches {
    void on_trigger_enter(Collider& other) override {
        // The touch is recorded before the collider goes off, so the contact that triggers the
        // switch still counts as a hit.
        Touches::on_trigger_enter(other);
        node().get<Collider>()->set_enabled(false);
    }
};

using MakeShape = Collider* (*)(Node&);

// Each test gets a fresh engine, but the table-driven tests run many rows in that one engine.
// Their rows destroy what they spawned, because leftover colliders near the origin would add hits
// to the next row.
class PhysicsTest : public ::testing::Test {
  protected:
    Engine eng{rimguard::testing::quiet_engine_config()};

    // Listener must be Touches or derive from it, since hits() finds the component through
    // get<Touches>().
    template <class Listener = Touches>
    Node* spawn(const std::string& name, Vec2 at, MakeShape make, Node* parent = nullptr) {
        // With a parent given, `at` is relative to that parent; otherwise the node hangs under the
        // scene root and `at` is a world position.
        Node* n = (parent ? parent : &eng.scene_root())->create_child(name);
        n->local_position = {at.x, at.y, 0};
        n->add<Listener>();
        make(*n);
        return n;
    }
    // The tests treat one call as one physics step: a change made before it must show in the hits
    // after it.
    void frame() { eng.frame(1.0 / 60); }
    // A total since the node was spawned, not the touches going on now; for those the tests ask
    // contact_count().
    static size_t hits(Node* n) { return n->get<Touches>()->names.size(); }
    static void move(Node* n, Vec2 at) { n->local_position = {at.x, at.y, 0}; }
    // Matches a part of any line logged since the last clear_log(), so a test that cares about
    // fresh messages clears the log first.
    bool logged(const std::string& part) const {
        for (auto& line : eng.log_lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

Collider* unit_box(Node& n) {
    return Collider::box(n, {1, 1});
}
Collider* small_box(Node& n) {
    return Collider::box(n, {0.2f, 0.2f});
}
Collider* thin_box(Node& n) {
    // Sizes are full widths: this box reaches 0.5 sideways but only 0.1 up and down, so a quarter
    // turn or an uneven scale visibly changes what it covers.
    return Collider::box(n, {1, 0.2f});
}
Collider* raised_box(Node& n) {
    // The offset lifts the box to y 1.5 to 2.5, leaving the node's own position uncovered.
    return Collider::box(n, {1, 1}, {0, 2});
}
Collider* half_circle(Node& n) {
    return Collider::circle(n, 0.5f);
}
Collider* quarter_circle(Node& n) {
    return Collider::circle(n, 0.25f);
}
Collider* shifted_circle(Node& n) {
    // Covers x from 0.5 to 1.5, so a probe on the node itself misses it.
    return Collider::circle(n, 0.5f, {1, 0});
}
Collider* probe(Node& n) {
    return Collider::circle(n, 0.05f);
}
Collider* triangle(Node& n) {
    // The right angle is at the lower left and the hypotenuse runs through the node's origin along
    // x + y = 0. The upper right half of the bounding box is therefore empty, which the close
    // calls rely on.
    return Collider::polygon(n, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}});
}
// Set up the way game code does it: the component first, its fields afterwards.
Collider* late_fields(Node& n) {
    // No refresh() follows the field changes; the next step has to pick them up by itself.
    auto* c = n.add<Collider>();
    c->shape = engine::ShapeKind::Circle;
    c->radius = 0.5f;
    return c;
}

// A sits at the origin; B stops just short of it, then moves onto it. Close calls around corners
// and hypotenuses tell a real shape from its bounding box.
struct PairCase {
    const char* name;
    MakeShape a, b;
    Vec2 apart, touching;
};
// In the diagonal circle row the centres are 0.75 * 1.414 = 1.06 apart, more than the radii's sum
// of 1, then 0.96. Their bounding boxes overlap both times, so a box-only check would fail. In the
// corner row the circle's centre is 0.28 from the corner, then 0.14, against a radius of 0.25.
const PairCase kPairs[] = {
    {"box_box", unit_box, unit_box, {1.05f, 0}, {0.95f, 0.3f}},
    {"circle_circle_diagonal", half_circle, half_circle, {0.75f, 0.75f}, {0.68f, 0.68f}},
    {"box_corner_circle", unit_box, quarter_circle, {0.7f, 0.7f}, {0.6f, 0.6f}},
    {"polygon_hypotenuse_box", triangle, small_box, {0.15f, 0.15f}, {0.05f, 0.05f}},
    {"polygon_polygon", triangle, triangle, {0.9f, 0.9f}, {0.2f, 0.2f}},
    {"offset_circle", shifted_circle, probe, {0, 0}, {1.3f, 0}},
    {"offset_box", raised_box, quarter_circle, {0, 1.2f}, {0, 1.6f}},
    {"fields_set_after_add", late_fields, late_fields, {1.02f, 0}, {0.98f, 0}},
};

// Each row takes B through apart, touching, held, apart and touching again, checking both sides,
// since a contact is reported once to each collider.
TEST_F(PhysicsTest, contact_begins_once_per_touch_and_again_only_after_separating) {
    for (const PairCase& k : kPairs) {
        SCOPED_TRACE(k.name);
        Node* a = spawn("A", {0, 0}, k.a);
        Node* b = spawn("B", k.apart, k.b);
        frame();
        EXPECT_EQ(hits(a), 0u);
        move(b, k.touching);
        frame();
        // This has to be an ASSERT: the next line reads names[0], which does not exist if no hit
        // came.
        ASSERT_EQ(hits(a), 1u);
        EXPECT_EQ(a->get<Touches>()->names[0], "B");
        EXPECT_EQ(hits(b), 1u);
        EXPECT_EQ(b->get<Touches>()->names[0], "A");
        // Holding still for three frames must add no hits, yet the pair stays listed as one
        // contact, although two listeners heard of it.
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(hits(a), 1u);
        EXPECT_EQ(eng.physics().contact_count(), 1u);
        move(b, k.apart);
        frame();
        EXPECT_EQ(eng.physics().contact_count(), 0u);
        move(b, k.touching);
        frame();
        EXPECT_EQ(hits(a), 2u);
        EXPECT_EQ(hits(b), 2u);
        eng.destroy_now(a);
        eng.destroy_now(b);
        frame();
    }
}

TEST_F(PhysicsTest, a_sweeping_collider_touches_what_its_path_crosses_once_and_a_jumping_one_does_not) {
    // Three small targets in a row; a thin box flies over them in one step, 4 units in all.
    std::vector<Node*> targets;
    // Each target reaches only 0.05 around its centre, so the last one ends at x = 3.15.
    for (float x : {1.0f, 1.9f, 3.1f}) targets.push_back(spawn("T", {x, 0}, probe));
    for (bool sweep : {true, false}) {
        SCOPED_TRACE(sweep ? "sweeping" : "jumping");
        // The shot covers x -0.65 to -0.35 before the flight and 3.35 to 3.65 after it. Neither
        // end overlaps a target, so hits can come only from the path between them.
        Node* shot = spawn("S", {-0.5f, 0}, [](Node& n) { return Collider::box(n, {0.3f, 0.3f}); });
        shot->get<Collider>()->sweep = sweep;
        frame();
        move(shot, {3.5f, 0.02f});
        frame();
        EXPECT_EQ(hits(shot), sweep ? 3u : 0u);
        frame();  // standing still: nothing new
        // A short move beyond the last target: the path of the earlier step must not be swept a
        // second time.
        move(shot, {3.6f, 0});
        frame();
        EXPECT_EQ(hits(shot), sweep ? 3u : 0u);
        for (Node* t : targets) EXPECT_EQ(hits(t), sweep ? 1u : 0u);
        eng.destroy_now(shot);
        frame();
        // The targets outlive the shot, so their lists are emptied to let the second pass count
        // from zero.
        for (Node* t : targets) t->get<Touches>()->names.clear();
    }
}

TEST_F(PhysicsTest, a_collider_created_overlapping_begins_at_the_next_step) {
    Node* a = spawn("A", {0, 0}, unit_box);
    frame();
    Node* b = spawn("B", {0.2f, 0}, half_circle);
    Node* c = spawn("C", {-0.2f, 0}, triangle);  // born in the same frame as B, overlapping both
    // Spawning alone reports nothing; the begin calls come from the step inside the next frame.
    EXPECT_EQ(hits(a), 0u);
    frame();
    // A, B and C form three overlapping pairs, so each of them hears of the two others.
    EXPECT_EQ(hits(a), 2u);
    EXPECT_EQ(hits(b), 2u);
    EXPECT_EQ(hits(c), 2u);
    frame();
    EXPECT_EQ(hits(a), 2u);
}

struct LayerCase {
    uint16_t a_layer, a_mask, b_layer, b_mask;
    bool touch;
};
// A pair touches only if A's layer is in B's mask and B's layer is in A's mask. In the fourth row
// A's mask 2 takes B's layer 2, but B's mask 2 lacks A's layer 1; in the last, B's mask 3 lacks
// layer 4.
const LayerCase kLayers[] = {
    {1, 0xFFFF, 1, 0xFFFF, true}, {1, 2, 2, 1, true},
    {1, 1, 2, 2, false},          {1, 2, 2, 2, false},  // B does not take A's layer
    {4, 0xFFFF, 1, 3, false},
};

TEST_F(PhysicsTest, layers_pair_only_when_each_is_in_the_others_mask) {
    for (const LayerCase& k : kLayers) {
        SCOPED_TRACE(testing::Message()
                     << k.a_layer << "/" << k.a_mask << " vs " << k.b_layer << "/" << k.b_mask);
        Node* a = spawn("A", {0, 0}, unit_box);
        Node* b = spawn("B", {0.1f, 0}, unit_box);
        a->get<Collider>()->layer = k.a_layer, a->get<Collider>()->mask = k.a_mask;
        b->get<Collider>()->layer = k.b_layer, b->get<Collider>()->mask = k.b_mask;
        frame();
        EXPECT_EQ(hits(a), k.touch ? 1u : 0u);
        EXPECT_EQ(hits(b), k.touch ? 1u : 0u);
        // A mask changed on a live collider counts from the next step.
        a->get<Collider>()->mask = b->get<Collider>()->mask = 0xFFFF;
        frame();
        // One value fits both kinds of row: a pair that already touched keeps its contact without
        // a second hit, and a pair that was kept apart begins now.
        EXPECT_EQ(hits(a), 1u);
        eng.destroy_now(a);
        eng.destroy_now(b);
    }
}

TEST_F(PhysicsTest, destroyed_disabled_or_inactive_colliders_end_their_contacts_silently) {
    Node* a = spawn("A", {0, 0}, unit_box);
    Node* b = spawn("B", {0.3f, 0}, unit_box);
    frame();
    ASSERT_EQ(hits(a), 1u);

    eng.destroy_now(b);
    frame();
    EXPECT_EQ(eng.physics().contact_count(), 0u);
    // Only A is left; a destroyed collider drops out of the count as well as out of its contacts.
    EXPECT_EQ(eng.physics().collider_count(), 1u);

    Node* c = spawn("C", {0.3f, 0}, unit_box);
    frame();
    ASSERT_EQ(hits(a), 2u);
    c->get<Collider>()->set_enabled(false);
    frame();
    EXPECT_EQ(eng.physics().contact_count(), 0u);
    // C leaves and returns while switched off. Neither move may reach A, so its count stays at 2.
    move(c, {5, 0});
    frame();
    move(c, {0.3f, 0});
    frame();
    EXPECT_EQ(hits(a), 2u);
    c->get<Collider>()->set_enabled(true);  // a fresh start: it begins to touch again
    frame();
    EXPECT_EQ(hits(a), 3u);

    c->set_active(false);
    frame();
    EXPECT_EQ(eng.physics().contact_count(), 0u);
    EXPECT_EQ(eng.physics().collider_count(), 1u);
    // A moves but still overlaps C's place, which would be a hit if the inactive node's collider
    // took part.
    move(a, {0.1f, 0});
    frame();
    EXPECT_EQ(hits(a), 3u);
    // C was hit twice, at its creation and after being switched on again; A's third hit is the
    // earlier one from B.
    EXPECT_EQ(hits(c), 2u);
}

TEST_F(PhysicsTest, a_collider_switched_off_by_one_contact_gets_no_more_from_that_step) {
    Node* a = spawn<DisableOnTouch>("A", {0, 0}, unit_box);
    spawn("B", {0.3f, 0}, unit_box);
    spawn("C", {-0.3f, 0}, unit_box);
    frame();
    // B and C both overlap A in this step, yet only the first of them may be delivered. Which one
    // comes first is left open.
    EXPECT_EQ(hits(a), 1u);
    // Switching off inside the callback also takes the collider out of the physics world, not just
    // out of further calls.
    EXPECT_FALSE(a->get<Collider>()->registered());
}

// A starts far away, then takes the transform; the small probe tells where its shape went.
struct FollowCase {
    const char* name;
    MakeShape shape;
    Vec3 position, rotation, scale;
    Vec2 probe_at;
    bool touch;
};
// Scale applies before the turn. In "turned_and_stretched" the width grows to 3 and then stands
// upright, reaching y = 1.5 and the probe at 1.4; turning first would leave it at 0.5.
// "doubled_stays_thin" reaches y = 0.2, short of the probe's lower edge at 0.25.
const FollowCase kFollows[] = {
    {"turned_reaches_up", thin_box, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0.45f}, true},
    {"turned_leaves_the_side", thin_box, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0.45f, 0}, false},
    {"doubled_reaches_further", thin_box, {0, 0, 0}, {}, {2, 2, 1}, {0.9f, 0}, true},
    {"doubled_stays_thin", thin_box, {0, 0, 0}, {}, {2, 2, 1}, {0, 0.3f}, false},
    {"stretched_tall", thin_box, {1, 1, 0}, {}, {1, 5, 1}, {1, 1.45f}, true},
    {"turned_and_stretched", thin_box, {0, 0, 0}, {0, 0, 90}, {3, 1, 1}, {0, 1.4f}, true},
    {"mirrored_offset", shifted_circle, {0, 0, 0}, {}, {-1, 1, 1}, {-1.3f, 0}, true},
    {"tripled_circle", half_circle, {2, 0, 0}, {}, {3, 3, 1}, {3.4f, 0}, true},
};

TEST_F(PhysicsTest, shapes_follow_the_nodes_position_turn_and_scale) {
    for (const FollowCase& k : kFollows) {
        SCOPED_TRACE(k.name);
        // At x = 50 the shape is clear of every probe in the table, so a hit can only come from
        // the new transform.
        Node* a = spawn("A", {50, 0}, k.shape);
        Node* p = spawn("P", k.probe_at, probe);
        frame();
        ASSERT_EQ(hits(p), 0u);
        // Plain field writes with no notice to the physics; the step must find the change in the
        // node itself.
        a->local_position = k.position, a->local_rotation = k.rotation, a->local_scale = k.scale;
        frame();
        EXPECT_EQ(hits(p), k.touch ? 1u : 0u);
        eng.destroy_now(a);
        eng.destroy_now(p);
    }
}

TEST_F(PhysicsTest, a_child_follows_its_turned_and_scaled_parent) {
    Node* arm = eng.scene_root().create_child("ARM");
    Node* a = spawn("A", {1, 0}, thin_box, arm);
    Node* up = spawn("UP", {0, 1.4f}, probe);
    Node* side = spawn("SIDE", {0.4f, 1}, probe);
    frame();
    EXPECT_EQ(hits(a), 0u);
    arm->local_rotation = {0, 0, 90};  // A now stands at (0, 1), its long side upright
    frame();
    // A now covers y 0.5 to 1.5 within 0.1 of the axis: UP at 1.4 is inside, while SIDE begins at
    // x = 0.35.
    EXPECT_EQ(hits(up), 1u);
    EXPECT_EQ(hits(side), 0u);
    arm->local_scale = {0.5f, 0.5f, 1};  // A shrinks to (0, 0.5), reaching up to 0.75
    // This frame ends UP's contact, as A no longer reaches 1.4. Without it the move below would
    // carry the old contact on and give no second hit.
    frame();
    move(up, {0, 0.7f});
    frame();
    EXPECT_EQ(hits(up), 2u);
}

TEST_F(PhysicsTest, a_shape_that_grows_or_changes_keeps_its_contact_until_it_separates) {
    Node* a = spawn("A", {0, 0}, half_circle);
    // The circle and probe together reach 0.55, so 0.9 is clear until the scale of 2 makes the
    // radius 1.
    Node* p = spawn("P", {0.9f, 0}, probe);
    frame();
    ASSERT_EQ(hits(p), 0u);
    a->local_scale = {2, 2, 1};
    frame();
    EXPECT_EQ(hits(p), 1u);
    for (float s : {2.5f, 3.0f, 4.0f}) {
        a->local_scale = {s, s, 1};
        frame();
    }
    EXPECT_EQ(hits(p), 1u);

    auto* c = a->get<Collider>();
    c->shape = engine::ShapeKind::Box;  // a box of 4 x 4 still covers the probe
    frame();
    // 0.5 at scale 4 is 2 across and reaches x = 1, so the probe at 0.9 stays covered. This change
    // goes through refresh(), the next one without it.
    c->size = {0.5f, 0.5f};
    c->refresh();
    frame();
    EXPECT_EQ(hits(p), 1u);
    c->size = {0.1f, 0.1f};  // 0.4 across: the probe is out
    frame();
    // The radius is still 0.5, now 2 at scale 4, so the probe is covered again and a new contact
    // begins.
    c->shape = engine::ShapeKind::Circle;
    frame();
    EXPECT_EQ(hits(p), 2u);
}

struct BadShapeCase {
    const char* name;
    std::vector<Vec2> points;
    const char* message;
};

TEST_F(PhysicsTest, unusable_shapes_touch_nothing_and_say_why) {
    const BadShapeCase cases[] = {
        {"two_points", {{0, 0}, {1, 0}}, "a polygon needs 3 to 8 points, it has 2"},
        {"nine_points", std::vector<Vec2>(9, Vec2{0, 0}), "a polygon needs 3 to 8 points, it has 9"},
        {"in_a_line", {{0, 0}, {0.5f, 0}, {1, 0}}, "the shape has no area"},
        {"one_spot", {{0, 0}, {0, 0}, {0, 0}}, "the shape has no area"},
    };
    // BOX stays through every row and collects one hit from each mended polygon, which gives the
    // count of 4 further down.
    Node* box = spawn("BOX", {0, 0}, unit_box);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        eng.clear_log();
        Node* n = eng.scene_root().create_child("BAD");
        n->add<Touches>();
        Collider::polygon(*n, k.points);
        frame();
        // The message carries the node's name, so the log tells which collider is unusable.
        EXPECT_TRUE(logged("Collider on BAD: " + std::string(k.message)));
        EXPECT_EQ(hits(n), 0u);
        n->get<Collider>()->points = {{-1, -1}, {1, -1}, {0, 1}};  // mended: it counts from now
        frame();
        EXPECT_EQ(hits(n), 1u);
        eng.destroy_now(n);
    }
    // Cleared so that the empty-log check at the end covers both the flat shape and the lost
    // positions.
    eng.clear_log();
    Node* flat = spawn("FLAT", {0, 0}, unit_box);
    flat->local_scale = {0, 1, 1};  // squashed to nothing: silent
    frame();
    EXPECT_EQ(hits(flat), 0u);
    EXPECT_EQ(hits(box), 4u);
    for (float lost : {NAN, INFINITY, 1e30f}) {  // a lost node's collider stays where it was
        move(box, {lost, 0});
        frame();
    }
    // The probe is put at the origin, where BOX last had a usable position; the fifth hit proves
    // its collider stayed there.
    spawn("PROBE", {0, 0}, probe);
    frame();
    EXPECT_EQ(hits(box), 5u);
    EXPECT_TRUE(eng.log_lines().empty());
}

// Colliders on one layer keep their pairs from step to step; the same crowd with a mask each (a
// group each, so every pair is looked up afresh at each step) must begin the same contacts, in the
// same order, and touch as many pairs, through drifts within the boxes' padding, fast moves,
// sweeps, jumps, switching off and on, shapes that change and masks that shut.
TEST(PhysicsCrowdTest, kept_pairs_begin_the_same_contacts_as_pairs_looked_up_at_every_step) {
    constexpr int kColliders = 60;
    auto run = [](bool mask_each) {
        Engine eng{rimguard::testing::quiet_engine_config()};
        struct Logger : Component {
            std::vector<std::string>* log = nullptr;
            void on_trigger_enter(Collider& other) override {
                log->push_back(node().name() + " < " + other.node().name());
            }
        };
        std::vector<std::string> log;
        auto own_mask = [mask_each](int i) {
            return mask_each ? static_cast<uint16_t>(1 | (i + 1) << 1) : 0xFFFF;
        };
        std::mt19937 rng(11);
        auto uniform = [&rng](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const float speeds[] = {0, 0.002f, 0.05f, 0.3f};  // still, within the padding, walking, racing
        std::vector<Node*> nodes;
        std::vector<Vec2> velocity;
        for (int i = 0; i < kColliders; ++i) {
            Node* n = eng.scene_root().create_child("N" + std::to_string(i));
            n->local_position = {uniform(-5, 5), uniform(-5, 5), 0};
            n->add<Logger>()->log = &log;
            const float size = uniform(0.3f, 1.2f);
            Collider* c = i % 3 == 0   ? Collider::circle(*n, size / 2)
                          : i % 3 == 1 ? Collider::box(*n, {size, size * 0.6f})
                                       : Collider::polygon(*n, {{0, 0}, {size, 0}, {0, size}});
            c->sweep = i % 7 == 0;
            c->mask = own_mask(i);
            const float angle = uniform(0, 6.2832f), speed = speeds[pick(4)];
            velocity.push_back({speed * std::cos(angle), speed * std::sin(angle)});
            nodes.push_back(n);
        }
        for (int frame = 0; frame < 300; ++frame) {
            for (int i = 0; i < kColliders; ++i) {
                Vec3& p = nodes[i]->local_position;
                p.x += velocity[i].x, p.y += velocity[i].y;
                if (std::fabs(p.x) > 5) velocity[i].x = -velocity[i].x;
                if (std::fabs(p.y) > 5) velocity[i].y = -velocity[i].y;
            }
            const int i = pick(kColliders);
            Node* n = nodes[i];
            auto* c = n->get<Collider>();
            switch (pick(6)) {
                case 0:
                    c->set_enabled(!c->enabled());
                    break;
                case 1:
                    n->local_position = {uniform(-5, 5), uniform(-5, 5), 0};  // a jump
                    break;
                case 2:
                    n->local_rotation.z += 30;
                    break;
                case 3:
                    c->size = c->size * uniform(0.5f, 1.8f), c->radius *= uniform(0.5f, 1.8f);
                    break;
                case 4:
                    c->mask = c->mask == 0 ? own_mask(i) : 0;
                    break;
                default:
                    break;
            }
            eng.frame(1.0 / 60);
            log.push_back("frame " + std::to_string(frame) + ": " +
                          std::to_string(eng.physics().contact_count()) + " touching");
        }
        return log;
    };
    const std::vector<std::string> kept = run(false), afresh = run(true);
    EXPECT_GT(kept.size(), 300u + 200u);  // a busy crowd
    EXPECT_EQ(kept, afresh);
}

}  // namespace
