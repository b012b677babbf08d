// Battles allocate nothing per frame once warm: the engine's own steps behind the start, and whole fights the
// bot plays (shells, strikes, pickups, damage numbers), the boss stage among them. A plain program (not a
// gtest binary): it replaces the global allocator, which the sanitizer builds may not do.
#include <cstdio>
#include <cstring>
#include <memory>

#include "../../bench/battle_world.h"
#include "../../bench/counting_alloc.h"
#include "app/bot.h"
#include "shell/profile_keys.h"

namespace {

// A battle the bot plays from `stage` on (the boss comes on the stage after 14).
struct BotFight {
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<game::Bot> bot;

    BotFight(uint64_t seed, int tank, int map, int stage) {
        store.SetInt(game::keys::activeTank, tank);
        store.SetInt(game::TankKey(tank), 2);
        store.SetInt(game::keys::choosenLevel, map);
        store.SetInt(game::keys::progressLevel, map);
        store.SetInt(game::keys::gems, 100);
        eng::EngineConfig cfg;
        cfg.seed = seed;
        engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        bot = std::make_unique<game::Bot>(seed);
        bot->playOn = false;
        bot->Attach(*engine);
        engine->LoadScene("Battle");
        engine->Frame(1.0 / 60);
        if (stage > 0) bc()->level = stage;
    }
    // Kept, not looked up: a lookup by name builds a string on the heap, which would count as the game's.
    eng::Ref<game::BattleController> controller;
    game::BattleController* bc() {
        if (!controller) {
            eng::GameObject* o = engine->scene() ? engine->scene()->Find("BattleController") : nullptr;
            controller = o ? o->GetComponent<game::BattleController>() : nullptr;
        }
        return controller.get();
    }
    // Finished, or the tank destroyed: the pop-ups that follow open once a battle, they are not its frames.
    bool Over() { return !bc() || bc()->battleFinished || bc()->gameObject().tag == "Dead"; }
};

// An object made in recycled memory is a new object: handles to the one that was there read as absent, and
// its behaviour awakes, starts and runs its routines afresh. Returns the number of failed expectations.
struct Probe : eng::Behaviour {
    ENG_BEHAVIOUR(Probe)
public:
    int starts = 0, ticks = 0;
    bool fresh = true;
    void Start() override {
        ++starts;
        StartRoutine(Tick());
    }
    eng::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await eng::NextFrame();
        }
    }
};
const eng::MethodTable& Probe::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

int RecycledObjectsAreNew() {
    int failures = 0;
    auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::printf("FAIL: recycled: %s\n", what);
            ++failures;
        }
    };
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    eng::Engine engine(eng::EngineConfig{}, store, ads);
    engine.log.echo = false;
    engine.LoadScene("Battle");
    engine.Frame(1.0 / 60);
    const eng::Template probe{"ProbeShell", [](eng::GameObject& root) {
                                  root.AddComponent<Probe>();
                                  root.tag = "Probe";
                              }};
    eng::Scene& s = *engine.scene();
    eng::GameObject* first = s.Instantiate(probe, {});
    eng::Ref<Probe> old = first->GetComponent<Probe>();
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    old->fresh = false;
    const void* oldAddress = first;
    s.Destroy(first);
    engine.Frame(1.0 / 60);
    expect(!old, "a handle to the freed object reads as absent");
    eng::GameObject* next = s.Instantiate(probe, {});
    expect(next == oldAddress, "the freed block is taken again (nothing was recycled)");
    expect(!old, "a handle to the freed object stays absent once its memory is reused");
    Probe* p = next->GetComponent<Probe>();
    expect(p->fresh && p->starts == 0 && p->ticks == 0 && p->RunningRoutines() == 0, "the new one starts empty");
    expect(next->name == "ProbeShell(Clone)" && next->tag == "Probe", "the new one has its template's name");
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
    expect(p->starts == 1 && p->RunningRoutines() == 1 && p->ticks >= 2, "the new one starts and ticks afresh");
    return failures;
}

struct Result {
    long frames = 0;
    long long allocs = 0;
};

// Plays `warm` frames, then counts over up to `frames` more (fewer if the battle ends).
Result Count(BotFight& f, bool boss, long warm, long frames) {
    if (boss) {
        for (long i = 0; i < 60 * 120 && !f.Over(); ++i) {
            if (f.bc()->level >= 15 && !f.bc()->enemyAttackList.empty()) break;
            f.engine->Frame(1.0 / 60);
        }
    }
    for (long i = 0; i < warm && !f.Over(); ++i) f.engine->Frame(1.0 / 60);
    Result r;
    for (; r.frames < frames && !f.Over(); ++r.frames) {
        long long before = countalloc::count.load();
        countalloc::watching = true;
        f.engine->Frame(1.0 / 60);
        countalloc::watching = false;
        // The frame that ends the battle writes the profile and the log: once per battle, not per frame.
        const long long made = countalloc::count.load() - before;
        if (!f.Over()) r.allocs += made;
        if (made && countalloc::tracing)
            std::fprintf(stderr, "^ frame %ld: %s\n", r.frames, f.Over() ? "the battle's end, not counted" : "counted");
    }
    return r;
}

}  // namespace

int main() {
    game::RegisterArt(false);
    game::RegisterAllScenes();
    int failed = 0, passed = 0;
    if (int f = RecycledObjectsAreNew()) failed += f;
    else ++passed;
    {
        BattleWorld w;
        long i = 0;
        for (; i < 600; ++i) w.FrameBehindStart(i);
        long long before = countalloc::count.load();
        const long frames = 1200;
        for (long k = 0; k < frames; ++k) w.FrameBehindStart(i++);
        long long allocs = countalloc::count.load() - before;
        std::printf("steady: %ld frames, %llu fixed steps: %lld heap allocations\n", frames,
                    static_cast<unsigned long long>(w.engine->fixedStepCount), allocs);
        if (allocs != 0) {
            std::printf("FAIL: the battle allocates in steady state\n");
            ++failed;
        } else {
            ++passed;
        }
    }
    struct Case {
        const char* name;
        uint64_t seed;
        int tank, map, stage;
        bool boss;
    };
    const Case cases[] = {
        {"first stage", 3, 0, 0, 0, false},
        {"late map", 4, 11, 10, 3, false},
        {"boss stage", 5, 7, 30, 14, true},
    };
    for (const Case& c : cases) {
        BotFight f(c.seed, c.tank, c.map, c.stage);
        Result r = Count(f, c.boss, c.boss ? 3 * 60 : 10 * 60, 40 * 60);
        std::printf("%s: %ld frames: %lld heap allocations\n", c.name, r.frames, r.allocs);
        if (r.frames < 600) {
            std::printf("FAIL: %s: the battle ended before the count (%ld frames)\n", c.name, r.frames);
            ++failed;
        } else if (r.allocs != 0) {
            std::printf("FAIL: %s allocates per frame\n", c.name);
            ++failed;
        } else {
            ++passed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
