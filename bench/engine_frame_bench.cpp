// Cost of one engine frame with 500 walking monsters, each with a trigger collider whose contacts
// a component counts; the same sensors moved in Box2D alone and put through its collision half
// (SetTransform + FindNewContacts + Collide: sensors have nothing to solve); the frame with layered
// or no colliders. Laid out like the battle: a container scaled 0.01, a pivot per
// monster turned to its lane, the body walking in from 420 pivot units and re-entering at the base.
// Run: taskset -c 2 ./engine_frame_bench (medians of repetitions that take turns).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {

constexpr int kWalkers = 500;
constexpr float kContainerScale = 0.01f;  // pivot units to world units
constexpr float kLaneStep = 43;           // degrees between the lanes of two spawns in a row
constexpr float kRim = 420;               // pivot units from the centre where a walker enters
constexpr float kBase = 70;               // where it reaches the base and re-enters at the rim
constexpr float kSpeed = 100;             // pivot units a second (1 world unit)
constexpr float kHalf = 20;               // half of a walker's 40 pivot units (0.4 world units)
constexpr double kFrameSec = 1.0 / 60;
constexpr float kPi = 3.14159265358979f;

// Lane, start distance and shape of walker i: the same crowd for every benchmark.
struct Walk {
    float lane_deg = 0, distance = kRim;
    int shape = 0;  // 0 circle, 1 box, 2 hexagon

    static Walk of(int i) {
        Walk w;
        w.lane_deg = std::fmod(i * kLaneStep, 360.0f);
        w.distance = kBase + std::fmod(i * 0.6180339887f, 1.0f) * (kRim - kBase);
        w.shape = i % 3;
        return w;
    }
    void advance(float dt_sec) {
        distance -= kSpeed * dt_sec;
        if (distance < kBase) distance += kRim - kBase;
    }
};

std::vector<engine::Vec2> hexagon() {
    std::vector<engine::Vec2> p;
    for (int k = 0; k < 6; ++k) p.push_back({kHalf * std::cos(k * kPi / 3), kHalf * std::sin(k * kPi / 3)});
    return p;
}

// The monster body: walks down its pivot's -y axis towards the centre.
struct Walker : engine::Component {
    Walk walk;
    void update() override {
        walk.advance(engine::delta_time());
        node().local_position = {0, -walk.distance, 0};
    }
};

struct ContactCounter : engine::Component {
    static inline long long count = 0;
    void on_trigger_enter(engine::Collider&) override { ++count; }
};

// state.range(0): 0 no colliders; 1 colliders that all touch each other; 2 colliders on a layer
// that ignores itself, as monsters will be (they only meet shots and the base).
void BM_EngineFrame(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    engine::EngineConfig cfg;
    cfg.echo_log = false;
    engine::Engine eng(cfg);
    engine::Node* container = eng.scene_root().create_child("PARENT_MONSTER");
    container->local_scale = {kContainerScale, kContainerScale, 1};
    for (int i = 0; i < kWalkers; ++i) {
        Walk walk = Walk::of(i);
        engine::Node* pivot = container->create_child("MINION_1");
        pivot->local_rotation = {0, 0, walk.lane_deg};
        engine::Node* body = pivot->create_child("MINION_1");
        body->add<Walker>()->walk = walk;
        body->add<ContactCounter>();
        if (colliders == 0) continue;
        engine::Collider* c = walk.shape == 0   ? engine::Collider::circle(*body, kHalf)
                              : walk.shape == 1 ? engine::Collider::box(*body, {2 * kHalf, 2 * kHalf})
                                                : engine::Collider::polygon(*body, hexagon());
        if (colliders == 2) c->layer = 2, c->mask = 1;
    }
    for (int i = 0; i < 120; ++i) eng.frame(kFrameSec);  // into the steady crowd
    ContactCounter::count = 0;
    for (auto _ : state) eng.frame(kFrameSec);
    // Each contact reaches the components of both walkers.
    state.counters["begins_per_frame"] = static_cast<double>(ContactCounter::count) / 2 / state.iterations();
    state.counters["touching"] = static_cast<double>(eng.physics().contact_count());
}

struct BeginCounter : b2ContactListener {
    long long begins = 0, touching = 0;
    void BeginContact(b2Contact*) override { ++begins, ++touching; }
    void EndContact(b2Contact*) override { --touching; }
};

// The same sensors as Box2D would make them (dynamic, no gravity, never asleep), placed in world
// units times the physics scale, moved with SetTransform and put through the collision half of a
// step: new pairs, then contact updates.
void BM_Box2DCollisionHalf(benchmark::State& state) {
    const float k = engine::EngineConfig{}.physics_scale * kContainerScale;  // pivot units to Box2D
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

    struct Sensor {
        Walk walk;
        b2Body* body;
        b2Rot turn;
    };
    std::vector<Sensor> sensors;
    auto place = [&](Sensor& s) {  // the pivot turns (0, -distance) onto the lane
        b2Vec2 p = b2Mul(s.turn, b2Vec2(0, -s.walk.distance * k));
        s.body->SetTransform(p, s.turn.GetAngle());
    };
    for (int i = 0; i < kWalkers; ++i) {
        Walk walk = Walk::of(i);
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.allowSleep = false;
        bd.gravityScale = 0;
        b2Body* b = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.shape = walk.shape == 0 ? static_cast<const b2Shape*>(&circle) : walk.shape == 1 ? &box : &hex;
        b->CreateFixture(&fd);
        sensors.push_back({walk, b, b2Rot(walk.lane_deg * kPi / 180)});
        place(sensors.back());
    }
    auto frame = [&] {
        for (Sensor& s : sensors) {
            s.walk.advance(static_cast<float>(kFrameSec));
            place(s);
        }
        auto& contacts = const_cast<b2ContactManager&>(world.GetContactManager());
        contacts.FindNewContacts();
        contacts.Collide();
    };
    for (int i = 0; i < 120; ++i) frame();
    listener.begins = 0;
    for (auto _ : state) frame();
    state.counters["begins_per_frame"] = static_cast<double>(listener.begins) / state.iterations();
    state.counters["touching"] = static_cast<double>(listener.touching);
}

BENCHMARK(BM_EngineFrame)
    ->ArgName("colliders")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Box2DCollisionHalf)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The console table, then the two goals read off the medians.
class GoalReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median_us_[r.run_name.function_name + r.run_name.args] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto engine = median_us_.find("BM_EngineFramecolliders:1");
        auto alone = median_us_.find("BM_Box2DCollisionHalf");
        if (engine == median_us_.end() || alone == median_us_.end()) return;
        std::printf(
            "engine frame, 500 trigger bodies all meeting: median %.0f us (goal at most 500), %.2f x "
            "Box2D's collision half in the same run (goal at most 1.0)\n",
            engine->second, engine->second / alone->second);
    }

  private:
    std::map<std::string, double> median_us_;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the benchmarks take turns, so a busy machine weighs on all of them alike.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
