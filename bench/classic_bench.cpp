// Classic runs played by the bot, headless: game seconds simulated per wall second over a whole run (the
// classic run to its finish, survival for two minutes), beside a bare Box2D world holding a copy of the
// run's bodies 20 s in, stepped as the game steps it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/bot.h"
#include "bare_world.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "counting_alloc.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "assets/art.h"
#include "scenes/game_scenes.h"
#include "shell/profile_keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

// Reached through the first object whose body already exists, since the engine keeps it as an
// untyped pointer; null while the scene has no body.
b2World* WorldOfScene(const eng::Scene& s) {
    for (auto& o : s.objects())
        if (auto* rb = o->GetComponent<eng::RigidBody2D>(); rb && rb->body)
            return static_cast<b2Body*>(rb->body)->GetWorld();
    return nullptr;
}

// Args: stage, survival (0 or 1).
void BM_ClassicRun(benchmark::State& state) {
    // The function is entered afresh for each Args row, but the static initialiser registers art
    // and scenes once per process.
    static bool once = [] {
        game::RegisterArt(false);
        game::RegisterAllScenes();
        return true;
    }();
    (void)once;
    const int stage = static_cast<int>(state.range(0));
    const bool survival = state.range(1) != 0;
    double game = 0, wall = 0, bareSpeed = 0;
    long frames = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        eng::ProfileStore store(":memory:");
        store.SetInt(game::StageKey(1), 3);
        eng::StandInAdService ads;
        eng::EngineConfig cfg;
        // Bot and engine get the same seed: `seed++` below hands over the old value, so the runs
        // of a row use 1, then 2.
        cfg.seed = seed;
        auto engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        game::Bot bot(seed++);
        bot.Attach(*engine);
        // These are statics that outlive an engine, so they are set in every iteration and before
        // the scene loads.
        game::LevelsController::envi = stage;
        game::LevelsController::choosenLvl = 1;
        engine->LoadScene(survival ? "Survival" : "Classic");
        engine->Frame(kFrame);
        std::unique_ptr<BareWorld> mid;
        auto t0 = Clock::now();
        // Looked up anew each frame, so a scene change that removes the controller also ends the
        // run. A classic run that doesn't finish is cut off at 240 game seconds.
        auto over = [&] {
            eng::GameObject* o = engine->scene()->Find("BattleController");
            auto* mc = o ? o->GetComponent<game::MainBattleController>() : nullptr;
            return !mc || mc->finished || engine->time >= (survival ? 120 : 240);
        };
        while (!over()) {
            engine->Frame(kFrame);
            ++frames;
            if (!mid && engine->time >= 20) {
                double pause = SinceSeconds(t0);
                if (b2World* w = WorldOfScene(*engine->scene())) mid = std::make_unique<BareWorld>(*w);
                // Leaves the copying out of the wall time: with 1.5 s elapsed before a 0.1 s copy,
                // the start moves to 1.5 s before now.
                t0 = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pause));
            }
        }
        wall += SinceSeconds(t0);
        game += engine->time;
        // 3000 steps are 60 game seconds; the inverse gives game seconds per wall second. Unlike
        // `game` and `wall`, this isn't summed: the latest run's value stands.
        if (mid) bareSpeed = 1 / mid->SecondsPerGameSecond(3000);
    }
    state.counters["game_s"] = game;
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["us_per_frame"] = wall / static_cast<double>(frames) * 1e6;
    state.counters["bare_box2d_game_s_per_wall_s"] = bareSpeed;
    // Bare 3000 against the game's 600 gives 5; 0 means no copy was taken.
    state.counters["x_slower_than_bare"] = bareSpeed > 0 ? bareSpeed / (game / wall) : 0;
}
BENCHMARK(BM_ClassicRun)
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
