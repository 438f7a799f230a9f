// One engine frame with a crowd of 500 monsters-to-be walking in on lanes, each with a trigger
// collider whose contacts a component counts; and the same 500 sensors moved and stepped in Box2D
// alone, the floor that the engine's own work (updates, transform sync, events) sits on.
// Run: taskset -c 2 ./engine_frame_bench   (medians of 9 repetitions are reported)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {

constexpr int kWalkers = 500;
constexpr float kLaneStep = 43;  // degrees between the lanes of two spawns in a row
constexpr float kRim = 4.2f;     // world units from the centre where a walker enters
constexpr float kInner = 0.7f;   // where it reaches the base and comes back in at the rim
constexpr float kSpeed = 1.0f;   // world units a second
constexpr float kHalf = 0.2f;    // half of the 0.4 units a walker is across
constexpr double kFrameSec = 1.0 / 60;
constexpr float kPi = 3.14159265358979f;

// Lane, start distance and shape of walker i: the same crowd for both benchmarks.
struct Walk {
    float angle_deg, dir_x, dir_y, r;
    int shape;  // 0 circle, 1 box, 2 hexagon

    explicit Walk(int i) {
        angle_deg = std::fmod(i * kLaneStep, 360.0f);
        dir_x = std::cos(angle_deg * kPi / 180), dir_y = std::sin(angle_deg * kPi / 180);
        float t = std::fmod(i * 0.6180339887f, 1.0f);
        r = kInner + t * (kRim - kInner);
        shape = i % 3;
    }
    void advance(float dt) {
        r -= kSpeed * dt;
        if (r < kInner) r += kRim - kInner;
    }
};

std::vector<engine::Vec2> hexagon() {
    std::vector<engine::Vec2> p;
    for (int k = 0; k < 6; ++k) p.push_back({kHalf * std::cos(k * kPi / 3), kHalf * std::sin(k * kPi / 3)});
    return p;
}

struct Walker : engine::Component {
    Walk walk{0};
    void update() override {
        walk.advance(engine::delta_time());
        node().local_position = {walk.dir_x * walk.r, walk.dir_y * walk.r, 0};
    }
};

struct ContactCounter : engine::Component {
    static inline long long count = 0;
    void on_trigger_enter(engine::Collider&) override { ++count; }
};

// state.range(0): 1 with the colliders, 0 without (the frame's own cost: updates and bookkeeping).
void BM_EngineFrame(benchmark::State& state) {
    const bool colliders = state.range(0) != 0;
    engine::EngineConfig cfg;
    cfg.echo_log = false;
    engine::Engine eng(cfg);
    for (int i = 0; i < kWalkers; ++i) {
        engine::Node* n = eng.scene_root().create_child("MONSTER");
        auto* w = n->add<Walker>();
        w->walk = Walk(i);
        n->local_rotation = {0, 0, w->walk.angle_deg + 180};  // facing the base
        n->add<ContactCounter>();
        if (!colliders) continue;
        if (w->walk.shape == 0) engine::Collider::circle(*n, kHalf);
        if (w->walk.shape == 1) engine::Collider::box(*n, {2 * kHalf, 2 * kHalf});
        if (w->walk.shape == 2) engine::Collider::polygon(*n, hexagon());
    }
    for (int i = 0; i < 120; ++i) eng.frame(kFrameSec);  // into the steady crowd
    ContactCounter::count = 0;
    for (auto _ : state) eng.frame(kFrameSec);
    state.counters["begins_per_frame"] = static_cast<double>(ContactCounter::count) / 2 / state.iterations();
    state.counters["touching"] = static_cast<double>(eng.physics().contact_count());
}

struct BeginCounter : b2ContactListener {
    long long begins = 0, touching = 0;
    void BeginContact(b2Contact*) override { ++begins, ++touching; }
    void EndContact(b2Contact*) override { --touching; }
};

void BM_Box2DAlone(benchmark::State& state) {
    const float k = engine::EngineConfig{}.physics_scale;
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    world.SetContinuousPhysics(false);
    BeginCounter listener;
    world.SetContactListener(&listener);

    b2CircleShape circle;
    circle.m_radius = kHalf * k;
    b2PolygonShape box;
    box.SetAsBox(kHalf * k, kHalf * k);
    b2PolygonShape hex;
    std::vector<b2Vec2> hp;
    for (auto p : hexagon()) hp.push_back({p.x * k, p.y * k});
    hex.Set(hp.data(), static_cast<int>(hp.size()));

    std::vector<Walk> walks;
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kWalkers; ++i) {
        walks.emplace_back(i);
        Walk& w = walks.back();
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.allowSleep = false;
        bd.gravityScale = 0;
        bd.position = {w.dir_x * w.r * k, w.dir_y * w.r * k};
        bd.angle = (w.angle_deg + 180) * kPi / 180;
        b2Body* b = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.shape = w.shape == 0 ? static_cast<b2Shape*>(&circle) : w.shape == 1 ? &box : &hex;
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    auto frame = [&] {
        for (int i = 0; i < kWalkers; ++i) {
            Walk& w = walks[i];
            w.advance(static_cast<float>(kFrameSec));
            bodies[i]->SetTransform({w.dir_x * w.r * k, w.dir_y * w.r * k}, bodies[i]->GetAngle());
        }
        world.Step(static_cast<float>(kFrameSec), 8, 3);
    };
    for (int i = 0; i < 120; ++i) frame();
    listener.begins = 0;
    for (auto _ : state) frame();
    state.counters["begins_per_frame"] = static_cast<double>(listener.begins) / state.iterations();
    state.counters["touching"] = static_cast<double>(listener.touching);
    state.counters["pairs"] = world.GetContactCount();
}

BENCHMARK(BM_EngineFrame)->Arg(1)->Arg(0)->ArgName("colliders")->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Box2DAlone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
