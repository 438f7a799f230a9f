// Profile store benchmarks on the SQLite file: the four reads every shot makes (the permanent
// upgrade and three relic levels), one durable write, and opening a seeded profile (which now
// reads every value into memory).
// Run a Release build on one core: taskset -c 2 build/profile_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile_store.h"

namespace {

namespace fs = std::filesystem;

// A seeded profile file in a folder of its own, removed afterwards.
struct ProfileFile {
    fs::path dir;
    std::string path;
    ProfileFile() {
        std::string tmpl = (fs::temp_directory_path() / "rimguard-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        path = (dir / "profile.db").string();
        auto p = platform::open_sqlite_profile(path);
        p.store->begin_batch();
        for (int n = 0; n < 8; ++n) p.store->set_int("RELIC_LEVEL_" + std::to_string(n), n % 6);
        for (const char* k : {"SHOP_NORMAL", "SHOP_MAGIC", "SHOP_RARE", "SHOP_UNIQUE", "SHOP_EPIC"})
            p.store->set_int(k, 3);
        for (int i = 0; i < 90; ++i)
            p.store->set_int("_SNAPSHOT_KEY_" + std::to_string(i), i);  // a snapshot's worth
        p.store->commit_batch();
    }
    ~ProfileFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_four_reads_of_a_shot(benchmark::State& state) {
    ProfileFile file;
    auto p = platform::open_sqlite_profile(file.path);
    const std::string keys[4] = {"SHOP_RARE", "RELIC_LEVEL_0", "RELIC_LEVEL_1", "RELIC_LEVEL_2"};
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& k : keys) sum += p.store->get_int(k);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_four_reads_of_a_shot);

void BM_one_durable_write(benchmark::State& state) {
    ProfileFile file;
    auto p = platform::open_sqlite_profile(file.path);
    int v = 0;
    for (auto _ : state) p.store->set_int("USER_TICKET", ++v);
}
BENCHMARK(BM_one_durable_write)->Unit(benchmark::kMicrosecond);

void BM_open_a_seeded_profile(benchmark::State& state) {
    ProfileFile file;
    for (auto _ : state) {
        auto p = platform::open_sqlite_profile(file.path);
        benchmark::DoNotOptimize(p.store.get());
    }
}
BENCHMARK(BM_open_a_seeded_profile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
