// Battle benchmarks: one frame with 200, 2,000 and 5,000 monsters on the field and the ten most
// expensive towers in the slots, and a whole 50-round battle played headless at speed x4; the last
// lines print the goals: the frame at 2,000, the cost a monster from 200 to 5,000, the whole battle.
// Run a Release build on one core: taskset -c 2 build/battle_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "platform/context.h"
#include "platform/profile_store.h"
#include "scenes/scene_flow.h"
#include "scenes/scenes.h"
#include "support/quiet_engine.h"

namespace {

using namespace rimguard;

constexpr const char* kStrongTowers[10] = {"4_SATELLITE", "4_EXPLOSION", "4_STORM", "3_GHOST",
                                           "4_BOOMERANG", "4_PULSE",     "2_BEAM",  "3_FIREBREATH",
                                           "4_SMOKEBOMB", "3_MAGNETIC"};

// A battle scene as the program builds it, on a memory profile.
struct Battle {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    std::unique_ptr<engine::Engine> e;
    explicit Battle(int mode = 100) {
        platform::context().profile = store.get();
        store->set_int("USER_TUTORIAL", 1);  // seen: the battle starts without the tutorial
        e = std::make_unique<engine::Engine>(rimguard::testing::quiet_engine_config());
        scenes::register_scenes(*e, {});
        e->kept_root().create_child("MNG_DATA")->add<MNG_DATA>()->_GAME_MODE = mode;
        e->load_scene_now(scenes::kBattleScene);
        e->frame(1.0 / 60);
        for (int i = 0; i < 10; ++i) MNG_TOWER::H()->EQUIP_TOWER[i] = kStrongTowers[i];
    }
    ~Battle() {
        e.reset();
        platform::context().profile = nullptr;
    }
    void frame() { e->frame(1.0 / 60); }
};

// One battle frame with `monsters:N` minions on the field and the ten most expensive towers in the
// slots. The minions walk in at spread speeds (half to twice the template's), too tough to die, and
// the base holds, so those that reach it walk in again on new lanes: every case measures a full
// field in a running battle.
void BM_battle_frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Battle b;
    MNG_OBJECT& o = *MNG_OBJECT::H();
    MNG_TOWER& tower = *MNG_TOWER::H();
    tower._HP_MAX = tower._HP = 1e12f;
    for (int i = 0; i < count; ++i) {
        engine::Node* pivot = b.e->instantiate("Prefab/Monster/MINION_3", o.PARENT_MONSTER.get());
        pivot->local_rotation.z = static_cast<float>((i * 37) % 360);
        pivot->child(0)->local_position.y = -420.0f + static_cast<float>((i * 53) % 330);
    }
    b.frame();
    int i = 0;
    for (auto& pivot : o.PARENT_MONSTER->children()) {
        if (auto* m = pivot->child(0) ? pivot->child(0)->get<MNG_MONSTER>() : nullptr) {
            m->_HP = m->_HP_FULL = 1e12f;
            const float spread = 0.5f + 1.5f * std::fmod(static_cast<float>(i++) * 0.618034f, 1.0f);
            m->_SPEED = m->_ORG_SPEED = m->_ORG_SPEED * spread;
        }
    }
    for (int k = 0; k < 120; ++k) b.frame();  // shots and areas in flight
    std::vector<double> ms;
    for (auto _ : state) {
        tower._HP = tower._HP_MAX;  // the base holds
        auto t0 = std::chrono::steady_clock::now();
        b.frame();
        auto t1 = std::chrono::steady_clock::now();
        double sec = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(sec);
        ms.push_back(sec * 1000);
    }
    std::sort(ms.begin(), ms.end());
    const double on_field = static_cast<double>(o.PARENT_MONSTER->child_count());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["us_a_monster"] = ms[ms.size() / 2] * 1000 / std::max(1.0, on_field);
    state.counters["monsters"] = on_field;
    state.counters["shots"] = static_cast<double>(o.PARENT_TOWER->child_count());
    state.counters["game_over"] = o._GAME_OVER ? 1 : 0;
}
BENCHMARK(BM_battle_frame)
    ->ArgName("monsters")
    ->Arg(200)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

void BM_whole_battle_at_speed_x4(benchmark::State& state) {
    double game_sec = 0, wall_sec = 0;
    int rounds = 0;
    for (auto _ : state) {
        Battle b;
        MNG_OBJECT& o = *MNG_OBJECT::H();
        o._GAME_SPEED = 4;
        auto t0 = std::chrono::steady_clock::now();
        long frames = 0;
        while (!o._GAME_OVER && frames < 60L * 60 * 60) {
            b.frame();
            ++frames;
        }
        wall_sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game_sec += frames / 60.0;
        rounds = o._ROUND;
    }
    // x1 game seconds (a frame at x4 plays four times as much of the battle) a wall second
    state.counters["x1_game_sec_per_wall_sec"] = 4 * game_sec / wall_sec;
    state.counters["game_sec_per_wall_sec"] = game_sec / wall_sec;
    state.counters["game_sec"] = game_sec / state.iterations();
    state.counters["rounds_cleared"] = rounds;
}
BENCHMARK(BM_whole_battle_at_speed_x4)->Iterations(1)->Unit(benchmark::kSecond);

// The console table, then the goals read off the counters.
class GoalReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            for (const auto& [name, counter] : r.counters)
                values_[r.benchmark_name() + " " + name] = counter.value;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto get = [this](const std::string& key) {
            auto it = values_.find(key);
            return it == values_.end() ? -1.0 : it->second;
        };
        const double at200 = get("BM_battle_frame/monsters:200/iterations:600/manual_time us_a_monster");
        const double at2000 = get("BM_battle_frame/monsters:2000/iterations:600/manual_time median_ms");
        const double at5000 = get("BM_battle_frame/monsters:5000/iterations:600/manual_time us_a_monster");
        const double whole = get("BM_whole_battle_at_speed_x4/iterations:1 x1_game_sec_per_wall_sec");
        if (at2000 >= 0) std::printf("battle frame with 2,000 monsters: median %.3f ms (goal 0.8)\n", at2000);
        if (at200 > 0 && at5000 >= 0)
            std::printf("cost a monster: %.3f us at 200, %.3f us at 5,000: %.2f x (goal at most 1.2)\n",
                        at200, at5000, at5000 / at200);
        if (whole >= 0)
            std::printf("whole battle at x4: %.0f seconds of x1 game time a wall second (goal 15,000)\n",
                        whole);
    }

  private:
    std::map<std::string, double> values_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
