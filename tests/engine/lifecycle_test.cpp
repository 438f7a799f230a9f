// Component lifecycle, destruction at once, at the end of the frame and after a delay, and the
// live-instance lookup across scene loads.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/singleton.h"

using namespace engine;

namespace {
// Steps an engine frame by frame and pins when components wake, start, update and die, and which
// instance a live lookup returns. Probe components append their calls to this list, which all
// tests in the process share, so a test that reads it clears it first. Ref handles show whether a
// node still exists without touching it. The scene tests register builders by name, load them at
// once, at the end of a frame or behind a fade, and then look at what the new tree holds.
std::vector<std::string> g_events;

// Logs its one-time calls as id:event and merely counts updates, so the list stays short enough to
// compare whole.
struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "") : id(std::move(i)) {}
    void awake() override { g_events.push_back(id + ":awake"); }
    void start() override { g_events.push_back(id + ":start"); }
    void update() override { ++updates; }
    void on_destroy() override { g_events.push_back(id + ":destroy"); }
    int updates = 0;
};

// The class passes itself to SingleTon so that Manager::H() looks for this type; value tells which
// instance was found.
struct Manager : SingleTon<Manager> {
    int value = 0;
};
}  // namespace

TEST_F(EngineTest, awake_on_entering_the_scene_start_before_the_first_update) {
    g_events.clear();
    auto tree = std::make_unique<Node>("prefab");
    auto* p = tree->add<Probe>("p");
    struct Inherits : Probe {  // its start and update are its base's
        Inherits() : Probe("q") {}
    };
    auto* q = tree->create_child("child")->add<Inherits>();
    EXPECT_TRUE(g_events.empty());  // a detached tree is not awake yet
    e.adopt(std::move(tree));
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:awake", "q:awake"}));
    frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:awake", "q:awake", "p:start", "q:start"}));
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(q->updates, 2);
}

TEST_F(EngineTest, destruction_at_once_at_the_end_of_the_frame_and_after_a_delay) {
    struct Killer : Component {
        Ref<Node> a, b;
        bool saw_b_alive_after_destroy = false;
        void update() override {
            if (Node* n = a.get()) eng().destroy_now(n);
            if (Node* n = b.get()) {
                eng().destroy(n);
                // Read back straight after destroy: a node that is only queued still resolves
                // until the frame ends.
                saw_b_alive_after_destroy = b.get() != nullptr;
            }
        }
    };
    Node* a = root().create_child("a");
    Node* b = root().create_child("b");
    Node* c = root().create_child("c");
    auto* k = root().create_child("k")->add<Killer>();
    k->a = a;
    k->b = b;
    // These handles turn false when their nodes go, whereas the raw pointers a and b dangle after
    // the first frame and must not be used again.
    Ref<Node> ra(a), rb(b), rc(c);
    e.destroy(c, 1.0);
    frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(k->saw_b_alive_after_destroy);
    EXPECT_EQ(root().child_count(), 2u);  // c and k
    // With the frame above this makes 59 frames, or 59/60 of a second, so c still stands. The next
    // one completes the 1.0 second.
    frames(58);
    EXPECT_TRUE(rc);
    frames(1);
    EXPECT_FALSE(rc);
}

TEST_F(EngineTest, a_delayed_destruction_waits_in_game_time) {
    Node* c = root().create_child("c");
    Ref<Node> rc(c);
    e.destroy(c, 0.5);
    e.set_time_scale(0);
    // These are two seconds of frames, four times the delay, but at scale 0 no game time passes.
    frames(120);
    EXPECT_TRUE(rc);
    e.set_time_scale(1);
    // Thirty frames at 1/60 are the full 0.5 seconds, so the pause must not have used up any of
    // the delay.
    frames(30);
    EXPECT_FALSE(rc);
}

TEST_F(EngineTest, destroying_a_node_destroys_its_subtree_and_calls_on_destroy_once) {
    g_events.clear();
    Node* parent = root().create_child("parent");
    parent->create_child("child")->add<Probe>("c");
    e.destroy(parent);
    // The parent is already queued when it is destroyed at once. The queued entry must then do
    // nothing at the end of the frame, so the child logs a single destroy.
    e.destroy_now(parent);
    frames(1);
    int destroys = 0;
    for (auto& ev : g_events) destroys += ev == "c:destroy";
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(root().child_count(), 0u);
}

TEST_F(EngineTest, H_finds_the_live_instance_logs_null_when_none_and_follows_scene_loads) {
    e.register_scene("A", [](Node& r) { r.create_child("M")->add<Manager>()->value = 1; });
    e.register_scene("B", [](Node& r) { r.create_child("other"); });
    e.register_scene("C", [](Node& r) { r.create_child("M")->add<Manager>()->value = 3; });
    e.load_scene_now("B");
    e.clear_log();
    EXPECT_EQ(Manager::H(), nullptr);
    // Calling back() on an empty vector is undefined, so an empty log has to stop the test first.
    ASSERT_FALSE(e.log_lines().empty());
    EXPECT_EQ(e.log_lines().back(), "Null : ");

    e.load_scene_now("A");
    ASSERT_NE(Manager::H(), nullptr);
    EXPECT_EQ(Manager::H()->value, 1);
    // Goes from one Manager scene straight to another. A lookup that held on to the instance from
    // A could not give the 3.
    e.load_scene_now("C");
    ASSERT_NE(Manager::H(), nullptr);
    EXPECT_EQ(Manager::H()->value, 3);
}

TEST_F(EngineTest, H_skips_inactive_nodes_and_finds_kept_nodes) {
    e.register_scene("A", [](Node& r) {
        Node* off = r.create_child("off");
        off->add<Manager>()->value = 1;
        // The component still exists, but H() passes over it while its node is inactive.
        off->set_active(false);
    });
    e.register_scene("B", [](Node& r) { r.create_child("x"); });
    e.load_scene_now("A");
    e.clear_log();
    EXPECT_EQ(Manager::H(), nullptr);
    Node* kept = root().create_child("kept");
    kept->add<Manager>()->value = 7;
    e.keep_across_scenes(*kept);
    // The builder of B adds no Manager, so the 7 can come only from the kept node.
    e.load_scene_now("B");
    ASSERT_NE(Manager::H(), nullptr);
    EXPECT_EQ(Manager::H()->value, 7);
}

TEST_F(EngineTest, a_scene_load_requested_in_a_frame_happens_at_its_end) {
    struct Loader : Component {
        // Asked for during this component's own update; loading on the spot would destroy the
        // object whose method is still running.
        void update() override { eng().load_scene("B"); }
    };
    e.register_scene("A", [](Node& r) { r.create_child("L")->add<Loader>(); });
    e.register_scene("B", [](Node& r) { r.create_child("b"); });
    e.load_scene_now("A");
    frames(1);
    EXPECT_EQ(e.scene_name(), "B");
    EXPECT_NE(root().find("b"), nullptr);
}

TEST_F(EngineTest, the_fade_loader_covers_then_loads_then_uncovers) {
    e.register_scene("A", [](Node& r) { r.create_child("a"); });
    e.register_scene("B", [](Node& r) { r.create_child("b"); });
    e.load_scene_now("A");
    // The cover takes 0.5 seconds, or 30 frames, and the uncover 0.25 seconds, or 15.
    e.fade_load_scene("B", 0.5f, 0.25f);
    frames(15);
    EXPECT_EQ(e.scene_name(), "A");
    // Fifteen of the 30 covering frames are done, so the alpha is about half, and the old scene is
    // still loaded beneath it.
    EXPECT_NEAR(e.fade_color().a, 0.5f, 0.02f);
    frames(15);
    EXPECT_EQ(e.scene_name(), "B");
    frames(15);
    EXPECT_FALSE(e.fading());
}

TEST_F(EngineTest, find_path_takes_the_first_active_match_in_tree_order) {
    Node* a = root().create_child("A");
    Node* hidden = a->create_child("B");
    hidden->create_child("C")->tag = "hidden";
    hidden->set_active(false);
    // B sits below X and C below Y, so a step in the path may match a deeper descendant and not
    // just a direct child.
    a->create_child("X")->create_child("B")->create_child("Y")->create_child("C")->tag = "deep";
    Node* c = find_path(root(), "A/B/C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag, "deep");
    EXPECT_EQ(find_path(root(), "A/Q"), nullptr);
    // With false, inactive nodes count too, and the hidden branch wins because it was created
    // first.
    EXPECT_EQ(find_path(root(), "A/B/C", false)->tag, "hidden");
}

TEST_F(EngineTest, every_new_component_starts_before_any_update_of_the_frame) {
    struct Spawned : Component {
        bool started = false;
        void start() override { started = true; }
    };
    struct Watcher : Component {  // earlier in tree order than what it spawns
        Ref<Node> spawned;
        bool saw_unstarted = false;
        void update() override {
            // Tested before the spawning below, so the first look comes one frame after the spawn.
            // The watcher updates ahead of the new node, so a start called just before that node's
            // own update would come too late and be seen here.
            if (Node* n = spawned.get()) saw_unstarted |= !n->get<Spawned>()->started;
            if (!spawned) {
                Node* n = eng().scene_root().create_child("later");
                n->add<Spawned>();
                spawned = n;
            }
        }
    };
    root().create_child("watcher")->add<Watcher>();
    // The first frame spawns, the second is the first that can check, and the third repeats the
    // check.
    frames(3);
    auto* w = root().find("watcher")->get<Watcher>();
    // Without a spawned node the flag would stay false and the next line would pass with nothing
    // checked.
    EXPECT_TRUE(w->spawned);
    EXPECT_FALSE(w->saw_unstarted);
}

// The engine keeps its list of components to update as nodes come, go, move, turn on and off; it
// must call them exactly as a walk of the tree would have gathered them at the frame's start.
TEST_F(EngineTest, updates_follow_tree_order_through_moves_activation_and_destruction) {
    std::vector<const Component*> calls;
    struct Logger : Component {
        std::vector<const Component*>* calls = nullptr;
        void update() override { calls->push_back(this); }
    };
    auto walk_order = [this] {
        std::vector<const Component*> order;
        e.for_each_node([&](Node& n) {
            for (auto& c : n.components())
                if (c->alive() && c->enabled()) order.push_back(c.get());
        });
        return order;
    };
    std::mt19937 rng(7);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<Ref<Node>> nodes{&root()};
    for (int frame = 0; frame < 400; ++frame) {
        std::erase_if(nodes, [](const Ref<Node>& r) { return !r; });
        for (int op = 0; op < 4; ++op) {
            Node& n = *nodes[pick(static_cast<int>(nodes.size()))].get();
            Node& other = *nodes[pick(static_cast<int>(nodes.size()))].get();
            const bool is_root = &n == &root() || &n == &e.kept_root();
            switch (pick(9)) {
                case 0:
                case 1: {
                    Node* child = pick(3) == 0 && n.child_count() > 0
                                      ? n.add_child(std::make_unique<Node>("c"),
                                                    pick(static_cast<int>(n.child_count())))
                                      : n.create_child("c");
                    for (int k = pick(3); k > 0; --k) child->add<Logger>()->calls = &calls;
                    nodes.emplace_back(child);
                    break;
                }
                case 2:
                    n.add<Logger>()->calls = &calls;
                    break;
                case 3:
                    if (!is_root) n.set_active(!n.active_self());
                    break;
                case 4:
                    if (!n.components().empty()) {
                        auto& c = n.components()[pick(static_cast<int>(n.components().size()))];
                        c->set_enabled(!c->enabled());
                    }
                    break;
                case 5:
                    if (!is_root) n.set_parent(&other);
                    break;
                case 6:
                    if (!is_root) n.set_sibling_index(pick(3) == 0 ? INT_MAX : pick(4));
                    break;
                case 7:
                    if (!is_root && pick(3) == 0) e.destroy_now(&n);
                    break;
                case 8:
                    if (!is_root && pick(4) == 0) e.keep_across_scenes(n);
                    if (pick(40) == 0) nodes.emplace_back(&e.kept_root());
                    break;
            }
            std::erase_if(nodes, [](const Ref<Node>& r) { return !r; });
        }
        for (const Ref<Node>& r : nodes) {
            bool active = true;
            for (const Node* p = r.get(); p; p = p->parent()) active = active && p->active_self();
            ASSERT_EQ(r->active_in_hierarchy(), active) << "frame " << frame;
        }
        const auto expected = walk_order();
        calls.clear();
        frames(1);
        ASSERT_EQ(calls, expected) << "frame " << frame;
    }
}
