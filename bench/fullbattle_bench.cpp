// Whole battles played by the bot, headless: game seconds simulated per wall second over a battle, and CPU
// per frame in the busiest stretch of the boss stage (shells, pickups, effects). Each figure comes with the
// same for a bare Box2D world holding a copy of the battle's bodies at that moment, stepped as the game steps
// it: what the physics alone costs, so the ratio is what the game adds on top.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "assets/art.h"
#include "bare_world.h"
#include "battle/battle_controller.h"
#include "counting_alloc.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "scenes/game_scenes.h"
#include "shell/profile_keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr double kBattleCap = 300;  // game seconds: a battle that runs longer is cut off here

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct BotRun {
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<game::Bot> bot;

    BotRun(uint64_t seed, int tank, int upgrade, int level, int gems) {
        static bool once = [] {
            game::RegisterArt(false);
            game::RegisterAllScenes();
            return true;
        }();
        (void)once;
        store.SetInt(game::keys::activeTank, tank);
        store.SetInt(game::TankKey(tank), upgrade);
        store.SetInt(game::keys::choosenLevel, level);
        store.SetInt(game::keys::progressLevel, level);
        store.SetInt(game::keys::gems, gems);
        eng::EngineConfig cfg;
        cfg.seed = seed;
        engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        bot = std::make_unique<game::Bot>(seed);
        bot->playOn = false;
        bot->Attach(*engine);
        engine->LoadScene("Battle");
    }
    // Found again only when the scene changes: a search of every object each frame would be timed as the
    // game's.
    game::BattleController* bc() const {
        eng::Scene* s = engine->scene();
        if (!s) return nullptr;
        if (s->serial() != bcScene_ || !bc_) {
            eng::GameObject* o = s->Find("BattleController");
            bc_ = o ? o->GetComponent<game::BattleController>() : nullptr;
            bcScene_ = s->serial();
        }
        return bc_;
    }
    mutable eng::Ref<game::BattleController> bc_;
    mutable uint64_t bcScene_ = 0;
    bool Over() const {
        game::BattleController* b = bc();
        return !b || b->battleFinished || engine->time >= kBattleCap;
    }
    void Frame() { engine->Frame(kFrame); }
};

// What is on the field: the busier, the more the frame has to do.
struct Census {
    int shells = 0, pickups = 0, effects = 0, bodies = 0;
    int Load() const { return shells * 2 + pickups + effects; }
};

Census Count(const eng::Scene& s) {
    Census c;
    for (auto& o : s.objects()) {
        if (!o->activeInHierarchy()) continue;
        const std::string& t = o->tag;
        if (t == "PlayerBullet" || t == "EnemyBullet" || t == "FireBall" || t == "Riffle") ++c.shells;
        else if (t == "Coin") ++c.pickups;
        for (auto& comp : o->components()) {
            if (auto* p = dynamic_cast<eng::ParticleEffect*>(comp.get()); p && p->IsPlaying()) ++c.effects;
            if (auto* rb = dynamic_cast<eng::RigidBody2D*>(comp.get()); rb && rb->body) ++c.bodies;
        }
    }
    return c;
}

// Fixed steps (of 0.02 s) between the copies of a run's world the whole-run floor is made of.
constexpr long kCopyEverySteps = 250;

// Copies the scene's world into both tracks every few game seconds, the first at the first frame with a world.
struct Tracks {
    BareTrack awake{false}, sleeping{true};
    long lastTake = -1;
    void Frame(const eng::Engine& e) {
        const long step = static_cast<long>(e.fixedStepCount);
        if (lastTake >= 0 && step - lastTake < kCopyEverySteps) return;
        if (b2World* w = WorldOf(*e.scene())) {
            awake.Take(*w, step);
            sleeping.Take(*w, step);
            lastTake = step;
        }
    }
    void Close(const eng::Engine& e) {
        awake.Close(static_cast<long>(e.fixedStepCount));
        sleeping.Close(static_cast<long>(e.fixedStepCount));
    }
};

// A whole battle from its first frame to the finish pop-up (or the cap): the game time it simulates per wall
// second, beside two floors. `x_slower_than_bare` is the earlier one, a single copy of the world 20 s in
// stepped for 60 s. `x_slower_than_bare_whole` copies the world every few seconds through the battle and
// steps each copy for the steps the game took until the next: the same bodies as the battle had, as long as
// it had them. Args: tank, map level.
void BM_BotBattle(benchmark::State& state) {
    const int tank = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    double game = 0, wall = 0, bareSpeed = 0, sleepingSpeed = 0, bodiesAt20 = 0;
    double wholeWall = 0, wholeSleepingWall = 0, wholeGame = 0, wholeBodies = 0;
    long frames = 0, seed = 1, copies = 0;
    for (auto _ : state) {
        BotRun run(static_cast<uint64_t>(seed++), tank, 2, level, 20);
        std::unique_ptr<BareWorld> mid, midSleeping;
        Tracks tracks;
        // Copies are made outside the timed frames.
        auto copy = [&](auto&& make) {
            const auto paused = Clock::now();
            make();
            return Clock::now() - paused;
        };
        tracks.Frame(*run.engine);
        Clock::duration pauses{};
        auto t0 = Clock::now();
        while (!run.Over()) {
            run.Frame();
            ++frames;
            pauses += copy([&] { tracks.Frame(*run.engine); });
            if (!mid && run.engine->time >= 20) {
                pauses += copy([&] {
                    if (b2World* w = WorldOf(*run.engine->scene())) {
                        mid = std::make_unique<BareWorld>(*w);
                        midSleeping = std::make_unique<BareWorld>(*w, true);
                    }
                });
            }
        }
        wall += std::chrono::duration<double>(Clock::now() - t0 - pauses).count();
        tracks.Close(*run.engine);
        game += run.engine->time;
        if (mid) bareSpeed = 1 / mid->SecondsPerGameSecond(3000), bodiesAt20 = mid->bodies;
        if (midSleeping) sleepingSpeed = 1 / midSleeping->SecondsPerGameSecond(3000);
        const long steps = tracks.awake.Steps();
        wholeGame += static_cast<double>(steps) * 0.02;
        wholeBodies += tracks.awake.MeanBodies() * static_cast<double>(steps);
        wholeWall += tracks.awake.Seconds();
        wholeSleepingWall += tracks.sleeping.Seconds();
        copies += static_cast<long>(tracks.awake.copies.size());
        state.counters["level_reached"] = run.bc() ? run.bc()->level : 0;
    }
    const double speed = game / wall;
    state.counters["game_s"] = game;
    state.counters["game_s_per_wall_s"] = speed;
    state.counters["us_per_frame"] = wall / static_cast<double>(frames) * 1e6;
    state.counters["bare_box2d_game_s_per_wall_s"] = bareSpeed;
    state.counters["x_slower_than_bare"] = bareSpeed > 0 ? bareSpeed / speed : 0;
    state.counters["x_slower_than_bare_sleeping"] = sleepingSpeed > 0 ? sleepingSpeed / speed : 0;
    state.counters["bare_bodies_at_20s"] = bodiesAt20;
    // The whole-battle floor, over every iteration's battle.
    state.counters["bare_copies"] = static_cast<double>(copies);
    state.counters["bare_bodies_mean"] = wholeGame > 0 ? wholeBodies / (wholeGame / 0.02) : 0;
    const double wholeSpeed = wholeWall > 0 ? wholeGame / wholeWall : 0;
    const double wholeSleepingSpeed = wholeSleepingWall > 0 ? wholeGame / wholeSleepingWall : 0;
    state.counters["bare_whole_game_s_per_wall_s"] = wholeSpeed;
    state.counters["x_slower_than_bare_whole"] = wholeSpeed / speed;
    state.counters["x_slower_than_bare_whole_sleeping"] = wholeSleepingSpeed / speed;
}
BENCHMARK(BM_BotBattle)->Args({0, 0})->Args({11, 10})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The boss stage: a long boss fight (map level 30, a mid-roster tank with gems to continue), reached by
// starting the battle at stage 14, so that clearing the first wave brings the boss. Every frame of the fight
// is timed; the figure is the mean frame of the busiest half second (most shells, pickups and playing
// effects), beside the bare world copied at the start of that half second.
void BM_BossStageFrame(benchmark::State& state) {
    for (auto _ : state) {
        BotRun run(5, 7, 2, 30, 100);
        run.Frame();
        run.bc()->level = 14;
        while (!run.Over() && !(run.bc()->level >= 15 && !run.bc()->enemyAttackList.empty())) run.Frame();
        if (run.Over()) {
            state.SkipWithError("the bot did not reach the boss stage");
            return;
        }
        constexpr int kWindow = 30;
        double bestWindow = 0, windowTime = 0, total = 0;
        int bestLoad = -1, windowLoad = 0, n = 0, frames = 0;
        Census peak;
        std::unique_ptr<BareWorld> bare, candidate, bareSleeping, candidateSleeping;
        long windowFrom = 0, windowSteps = 0;  // the game's fixed steps: where a window starts, the best one's
        long long allocs = 0;
        Tracks tracks;
        while (!run.Over() && frames < 60 * 60) {
            tracks.Frame(*run.engine);
            if (n == 0) {
                windowFrom = static_cast<long>(run.engine->fixedStepCount);
                if (b2World* w = WorldOf(*run.engine->scene())) {
                    candidate = std::make_unique<BareWorld>(*w);
                    candidateSleeping = std::make_unique<BareWorld>(*w, true);
                }
            }
            long long a0 = countalloc::count.load();
            auto t0 = Clock::now();
            run.Frame();
            double dt = Since(t0);
            allocs += countalloc::count.load() - a0;
            total += dt;
            ++frames;
            windowTime += dt;
            Census c = Count(*run.engine->scene());
            windowLoad += c.Load();
            if (++n == kWindow) {
                if (windowLoad > bestLoad) {
                    bestLoad = windowLoad, bestWindow = windowTime / kWindow, peak = c;
                    windowSteps = static_cast<long>(run.engine->fixedStepCount) - windowFrom;
                    bare = std::move(candidate);
                    bareSleeping = std::move(candidateSleeping);
                }
                n = 0, windowTime = 0, windowLoad = 0;
            }
        }
        tracks.Close(*run.engine);
        state.counters["boss_frames"] = frames;
        // What the fight creates (shells, pickups, numbers, strikes) and the bot's own bookkeeping.
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max(frames, 1);
        state.counters["mean_us_per_frame"] = total / std::max(frames, 1) * 1e6;
        state.counters["busiest_us_per_frame"] = bestWindow * 1e6;
        state.counters["busiest_shells"] = peak.shells;
        state.counters["busiest_pickups"] = peak.pickups;
        state.counters["busiest_effects"] = peak.effects;
        state.counters["busiest_bodies"] = peak.bodies;
        if (bare && windowSteps > 0) {
            // The busiest window beside copies of its first moment stepped for the window's own steps, not for
            // a minute in which its shells fly off.
            const int steps = static_cast<int>(windowSteps);
            // No sleeping figure: half a second is too short for a body to fall asleep.
            const double awake = StretchSeconds(*bare, false, steps, 40);
            state.counters["window_steps"] = steps;
            state.counters["x_slower_than_bare_window"] = awake > 0 ? bestWindow * kWindow / awake : 0;
        }
        if (bare) {
            // The game runs 50 steps in 60 frames.
            double bareFrame = bare->SecondsPerGameSecond(3000) * kFrame;
            state.counters["bare_box2d_us_per_frame"] = bareFrame * 1e6;
            state.counters["x_slower_than_bare"] = bareFrame > 0 ? bestWindow / bareFrame : 0;
            state.counters["bare_bodies"] = bare->bodies;
        }
        if (bareSleeping) {
            double sleepingFrame = bareSleeping->SecondsPerGameSecond(3000) * kFrame;
            state.counters["x_slower_than_bare_sleeping"] = sleepingFrame > 0 ? bestWindow / sleepingFrame : 0;
        }
        // The whole fight's frames beside copies of its world taken every few seconds, each stepped for
        // the steps the game took until the next.
        const double wholeWall = tracks.awake.Seconds(), wholeSleepingWall = tracks.sleeping.Seconds();
        state.counters["bare_copies"] = static_cast<double>(tracks.awake.copies.size());
        state.counters["bare_bodies_mean"] = tracks.awake.MeanBodies();
        state.counters["x_slower_than_bare_whole"] = wholeWall > 0 ? total / wholeWall : 0;
        state.counters["x_slower_than_bare_whole_sleeping"] = wholeSleepingWall > 0 ? total / wholeSleepingWall : 0;
    }
}
BENCHMARK(BM_BossStageFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
