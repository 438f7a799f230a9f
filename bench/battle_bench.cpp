// Battle benchmarks: one frame at peak load (200 monsters on the field, the ten most expensive
// towers in the slots), and a whole 50-round battle played headless at speed x4.
// Run a Release build on one core: taskset -c 2 build/battle_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "combat/mng_monster.h"
#include "combat/mng_tower.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "engine/engine.h"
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
        platform::set_profile(store.get());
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
        platform::set_profile(nullptr);
    }
    void frame() { e->frame(1.0 / 60); }
};

void BM_battle_frame_at_peak_load(benchmark::State& state) {
    Battle b;
    MNG_OBJECT& o = *MNG_OBJECT::H();
    // 200 minions spread over the lanes and the lane's length; too tough to die during the run.
    for (int i = 0; i < 200; ++i) {
        engine::Node* pivot = b.e->instantiate("Prefab/Monster/MINION_3", o.PARENT_MONSTER.get());
        pivot->local_rotation.z = static_cast<float>((i * 37) % 360);
        pivot->child(0)->local_position.y = -420.0f + static_cast<float>((i * 53) % 330);
    }
    b.frame();
    for (auto& pivot : o.PARENT_MONSTER->children()) {
        if (auto* m = pivot->child(0) ? pivot->child(0)->get<MNG_MONSTER>() : nullptr) {
            m->_HP = m->_HP_FULL = 1e12f;
            m->_SPEED = m->_ORG_SPEED = 0.02f;  // stay in range
        }
    }
    for (int i = 0; i < 120; ++i) b.frame();  // shots and areas in flight
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        b.frame();
        auto t1 = std::chrono::steady_clock::now();
        double sec = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(sec);
        ms.push_back(sec * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["monsters"] = static_cast<double>(o.PARENT_MONSTER->child_count());
    state.counters["shots"] = static_cast<double>(o.PARENT_TOWER->child_count());
}
BENCHMARK(BM_battle_frame_at_peak_load)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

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
    state.counters["game_sec_per_wall_sec"] = game_sec / wall_sec;
    state.counters["game_sec"] = game_sec / state.iterations();
    state.counters["rounds_cleared"] = rounds;
}
BENCHMARK(BM_whole_battle_at_speed_x4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
