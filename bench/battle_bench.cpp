// Headless battle frames: CPU time per frame and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "battle_world.h"
#include "counting_alloc.h"

static void BM_BattleFrame(benchmark::State& state) {
    BattleWorld w;
    long i = 0;
    for (; i < 600; ++i) w.Frame(i);  // warm up: every object created, every vector at its size
    long long before = countalloc::count.load();
    long frames = 0;
    for (auto _ : state) {
        w.Frame(i++);
        ++frames;
    }
    long long allocs = countalloc::count.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(w.engine->scene()->objects().size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

static void BM_BattleStart(benchmark::State& state) {
    for (auto _ : state) {
        BattleWorld w;
        benchmark::DoNotOptimize(w.bc);
    }
}
BENCHMARK(BM_BattleStart)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
