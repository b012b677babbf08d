// The frame of the engine layer: routines, delayed calls, destruction, creation, visibility, scene loads.
#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/physics.h"

using namespace eng;
using enginetest::AddProbe;
using enginetest::Event;
using enginetest::EventsAt;
using enginetest::FramesOf;
using enginetest::Headless;
using enginetest::Probe;

namespace {

// Waits `count` times and notes the frame of each resume.
Routine Waits(Engine* e, std::vector<uint64_t>* at, int count, WaitKind kind, double seconds) {
    for (int i = 0; i < count; ++i) {
        if (kind == WaitKind::Realtime) co_await WaitRealtime(seconds);
        else if (kind == WaitKind::NextFrame) co_await NextFrame();
        else co_await Wait(seconds);
        at->push_back(e->frameCount);
    }
}

// A probe on its own object in a fresh scene "T".
Probe* LoadWithProbe(Headless& h, std::vector<Event>* ev, std::function<void(Probe&)> start = {}) {
    Probe* p = nullptr;
    h.Load("T", [&](Scene& s) {
        p = AddProbe(s.Create("Owner"), ev);
        p->start = std::move(start);
    });
    return p;
}

// ---- Routines ----------------------------------------------------------------------------------------

TEST(EngineRoutine, AWaitOfATenthTakesSixOrSevenFramesOfItsClock) {
    struct Case {
        const char* name;
        WaitKind kind;
        float timeScale;
        int minFrames, maxFrames;  // 0: never within two seconds
    };
    const Case cases[] = {
        {"scaled", WaitKind::Scaled, 1, 6, 7},
        {"scaled at half speed", WaitKind::Scaled, 0.5f, 12, 13},
        {"scaled while paused", WaitKind::Scaled, 0, 0, 0},
        {"real time", WaitKind::Realtime, 1, 6, 7},
        {"real time while paused", WaitKind::Realtime, 0, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<Event> ev;
        std::vector<uint64_t> at;
        LoadWithProbe(h, &ev, [&](Probe& p) {
            h.engine.timeScale = c.timeScale;
            p.StartRoutine(Waits(&h.engine, &at, 1, c.kind, 0.1));
        });
        h.Step(120);
        if (c.minFrames == 0) {
            EXPECT_TRUE(at.empty());
            continue;
        }
        ASSERT_EQ(at.size(), 1u);
        int frames = static_cast<int>(at[0]) - 1;  // started in frame 1
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }
}

TEST(EngineRoutine, FourteenWaitsOfATenthAreFourteenResumes) {
    Headless h;
    std::vector<Event> ev;
    std::vector<uint64_t> at;
    Probe* p = LoadWithProbe(h, &ev, [&](Probe& self) { self.StartRoutine(Waits(&h.engine, &at, 14, WaitKind::Scaled, 0.1)); });
    h.Step(14 * 7 + 20);
    ASSERT_EQ(at.size(), 14u);
    uint64_t prev = 1;
    for (uint64_t f : at) {
        EXPECT_GE(f - prev, 6u);
        EXPECT_LE(f - prev, 7u);
        prev = f;
    }
    EXPECT_EQ(p->RunningRoutines(), 0);
}

TEST(EngineRoutine, APausedWaitResumesWhenTheTimeScaleReturns) {
    Headless h;
    std::vector<Event> ev;
    std::vector<uint64_t> at;
    LoadWithProbe(h, &ev, [&](Probe& p) { p.StartRoutine(Waits(&h.engine, &at, 1, WaitKind::Scaled, 0.1)); });
    h.Step(3);
    h.engine.timeScale = 0;
    h.Step(100);
    EXPECT_TRUE(at.empty());
    h.engine.timeScale = 1;
    h.Step(10);
    ASSERT_EQ(at.size(), 1u);
    int runningFrames = static_cast<int>(at[0]) - 1 - 100;
    EXPECT_GE(runningFrames, 6);
    EXPECT_LE(runningFrames, 7);
}

Routine Steps(int* step) {
    *step = 1;
    co_await Wait(0.05);
    *step = 2;
    co_await NextFrame();
    *step = 3;
}

TEST(EngineRoutine, RunsAtOnceUpToItsFirstWait) {
    Headless h;
    std::vector<Event> ev;
    Probe* p = LoadWithProbe(h, &ev);
    h.Step(1);
    int step = 0;
    p->StartRoutine(Steps(&step));
    EXPECT_EQ(step, 1);
    EXPECT_EQ(p->RunningRoutines(), 1);
    h.Step(2);
    EXPECT_EQ(step, 1);
    h.Step(1);  // 0.05 s: three frames
    EXPECT_EQ(step, 2);
    h.Step(1);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(p->RunningRoutines(), 0);
}

Routine ThenNextFrame(std::function<void()> then) {
    co_await NextFrame();
    then();
}

TEST(EngineRoutine, NextFrameMeansTheFollowingFrame) {
    // Started before the frame's routine step (Start, Update) and during it (by another behaviour's routine).
    enum class From { Start, Update, AnotherRoutine };
    for (From from : {From::Start, From::Update, From::AnotherRoutine}) {
        SCOPED_TRACE(static_cast<int>(from));
        Headless h;
        std::vector<Event> ev;
        std::vector<uint64_t> at;
        uint64_t startedIn = 0;
        Probe* late = nullptr;
        auto begin = [&](Probe& p) {
            startedIn = h.engine.frameCount;
            p.StartRoutine(Waits(&h.engine, &at, 1, WaitKind::NextFrame, 0));
        };
        h.Load("T", [&](Scene& s) {
            auto* early = AddProbe(s.Create("Early"), &ev, "early");
            late = AddProbe(s.Create("Late"), &ev, "late");
            early->start = [&](Probe& self) {
                if (from == From::Start) begin(*late);
                if (from == From::AnotherRoutine) self.StartRoutine(ThenNextFrame([&] { begin(*late); }));
            };
            late->update = [&](Probe& self) {
                if (from == From::Update && h.engine.frameCount == 3) begin(self);
            };
        });
        h.Step(6);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0], startedIn + 1);
    }
}

// Notes `what` every frame; at the frame `at`, runs `then` once.
Routine Ticks(Probe* p, const char* what, uint64_t at = 0, std::function<void()> then = {}) {
    for (;;) {
        p->Note(what);
        if (then && p->engine().frameCount == at) then();
        co_await NextFrame();
    }
}

// Frame after frame the routines resume in the order of their behaviours, also once the frame has settled on
// which behaviours run any: a routine started from another's, a behaviour gone, one that joined later.
TEST(EngineRoutine, RoutinesResumeInTheOrderOfTheirBehavioursAsTheyComeAndGo) {
    Headless h;
    std::vector<Event> ev;
    Probe *a = nullptr, *b = nullptr, *c = nullptr;
    h.Load("T", [&](Scene& s) {
        a = AddProbe(s.Create("A"), &ev, "a");
        b = AddProbe(s.Create("B"), &ev, "b");
        AddProbe(s.Create("Idle"), &ev, "idle");
        c = AddProbe(s.Create("C"), &ev, "c");
    });
    b->StartRoutine(Ticks(b, "tick"));
    c->StartRoutine(Ticks(c, "tick", 5, [&] { a->StartRoutine(Ticks(a, "extra")); }));
    h.Step(8);
    h.scene().Destroy(&b->gameObject());
    h.Step(3);
    Probe* d = AddProbe(h.scene().Create("D"), &ev, "d");
    h.Step(3);
    d->StartRoutine(Ticks(d, "tick"));
    h.Step(3);
    const std::vector<std::string> started = {"b.tick", "c.tick", "a.extra"};  // at once, up to its wait
    EXPECT_EQ(EventsAt(ev, 5), started);
    const std::vector<std::string> all = {"a.extra", "b.tick", "c.tick"};
    EXPECT_EQ(EventsAt(ev, 6), all);
    EXPECT_EQ(EventsAt(ev, 8), all);
    const std::vector<std::string> gone = {"a.extra", "c.tick"};
    EXPECT_EQ(EventsAt(ev, 11), gone);
    EXPECT_EQ(EventsAt(ev, 10), gone);
    const std::vector<std::string> joined = {"a.extra", "c.tick", "d.tick"};
    EXPECT_EQ(EventsAt(ev, 17), joined);
}

// Reaches `*reached` = 1 at once, 2 if it stops its owner's routines itself, 3 only if its closing step runs.
Routine Closing(Behaviour* self, int* reached, bool stopInside) {
    *reached = 1;
    co_await Wait(0.05);
    if (stopInside) {
        self->StopAllRoutines();
        *reached = 2;
    }
    co_await Wait(0.05);
    *reached = 3;
}

TEST(EngineRoutine, StoppedRoutinesNeverRunTheirClosingSteps) {
    enum class Stop { BetweenFrames, FromUpdate, FromInsideARoutine, OwnerDestroyed };
    struct Case {
        const char* name;
        Stop how;
        int first, second;  // how far each of the owner's two routines gets
    };
    const Case cases[] = {
        {"between frames", Stop::BetweenFrames, 1, 1},
        {"from Update", Stop::FromUpdate, 1, 1},
        {"from inside one of the routines", Stop::FromInsideARoutine, 2, 1},
        {"by destroying the owner", Stop::OwnerDestroyed, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<Event> ev;
        int first = 0, second = 0;
        Probe* p = LoadWithProbe(h, &ev, [&](Probe& self) {
            self.StartRoutine(Closing(&self, &first, c.how == Stop::FromInsideARoutine));
            self.StartRoutine(Closing(&self, &second, false));
        });
        Ref<Probe> ref(p);
        p->update = [&](Probe& self) {
            if (h.engine.frameCount == 2 && c.how == Stop::FromUpdate) self.StopAllRoutines();
        };
        h.Step(2);
        if (c.how == Stop::BetweenFrames) p->StopAllRoutines();
        if (c.how == Stop::OwnerDestroyed) h.scene().Destroy(&p->gameObject());
        h.Step(30);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        if (ref) EXPECT_EQ(ref->RunningRoutines(), 0);
        else EXPECT_EQ(c.how, Stop::OwnerDestroyed);
    }
}

TEST(EngineRoutine, AFreshEngineWaitsByItsOwnClock) {
    {
        Headless before;  // leaves five seconds on the clocks the routines read
        before.Load("T", [](Scene& s) { s.Create("x"); });
        before.Step(300);
    }
    Headless h;
    std::vector<uint64_t> at;
    h.Load("T", [&](Scene& s) {
        auto* p = s.Create("Owner")->AddComponent<Probe>();
        p->StartRoutine(Waits(&h.engine, &at, 1, WaitKind::Scaled, 0.1));  // from the scene builder
    });
    h.Step(10);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_GE(at[0], 6u);
    EXPECT_LE(at[0], 7u);
}

// ---- Delayed calls -------------------------------------------------------------------------------------

TEST(EngineInvoke, FiresOnceAtItsFrameWithItsArgument) {
    struct Case {
        const char* method;
        Arg arg;
        const char* noted;
    };
    const Case cases[] = {
        {"Ping", {}, "Ping"},
        {"TakeInt", 7, "Int 7"},
        {"TakeFloat", 2.5f, "Float 2.5"},
        {"TakeBool", true, "Bool true"},
        {"TakeString", std::string("fire"), "String fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Headless h;
        std::vector<Event> ev;
        LoadWithProbe(h, &ev, [&](Probe& p) { p.Invoke(c.method, 0.1f, c.arg); });
        h.Step(30);
        auto fired = FramesOf(ev, "probe", c.noted);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_GE(fired[0], 1u + 6u);  // queued in frame 1
        EXPECT_LE(fired[0], 1u + 7u);
        EXPECT_EQ(h.scene().PendingCalls(), 0u);
    }
}

TEST(EngineInvoke, HeldWhilePausedAndDroppedWithItsOwner) {
    {
        Headless h;
        std::vector<Event> ev;
        LoadWithProbe(h, &ev, [](Probe& p) { p.Invoke("Ping", 0.1f); });
        h.Step(3);
        h.engine.timeScale = 0;
        h.Step(60);
        EXPECT_TRUE(FramesOf(ev, "probe", "Ping").empty());
        h.engine.timeScale = 1;
        h.Step(10);
        EXPECT_EQ(FramesOf(ev, "probe", "Ping").size(), 1u);
    }
    {
        Headless h;
        std::vector<Event> ev;
        Probe* p = LoadWithProbe(h, &ev, [](Probe& self) { self.Invoke("Ping", 0.1f); });
        h.Step(2);
        h.scene().Destroy(&p->gameObject());
        h.Step(30);
        EXPECT_TRUE(FramesOf(ev, "probe", "Ping").empty());
    }
}

TEST(EngineInvoke, CallByNameKnowsOnlyTheClassTable) {
    Headless h;
    std::vector<Event> ev;
    Probe* p = LoadWithProbe(h, &ev);
    auto* plain = p->gameObject().AddComponent<Behaviour>();
    EXPECT_TRUE(p->CallByName("TakeInt", 3));
    EXPECT_FALSE(p->CallByName("TakeInteger", 3));
    EXPECT_FALSE(plain->CallByName("Ping"));
    EXPECT_EQ(FramesOf(ev, "probe", "Int 3").size(), 1u);
}

TEST(EngineInvoke, AWrongNameOrArgumentCallsNothingAndIsAnError) {
    struct Case {
        const char* method;
        Arg arg;
    };
    const Case cases[] = {
        {"TakeInteger", 3}, {"TakeInt", 2.5f}, {"TakeInt", {}}, {"Ping", 1}, {"TakeString", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Headless h;
        std::vector<Event> ev;
        Probe* p = LoadWithProbe(h, &ev);
        h.Step(1);  // past Awake and Start
        const size_t before = ev.size();
        EXPECT_FALSE(p->CallByName(c.method, c.arg));
        p->Invoke(c.method, 0.05f, c.arg);
        h.Step(10);
        EXPECT_EQ(ev.size(), before);
        EXPECT_EQ(h.engine.log.errorCount(), 2);
        EXPECT_EQ(h.engine.log.Errors().size(), 2u);
    }
}

TEST(EngineInvoke, TypedCallsKeepTheOrderAndTheLifeOfNamedOnes) {
    Headless h;
    std::vector<Event> ev;
    Probe* p = LoadWithProbe(h, &ev, [](Probe& self) {
        self.Invoke(&Probe::Ping, 0.1f);
        self.Invoke("TakeInt", 0.1f, 1);
        self.Invoke([&self] { self.Note("lambda"); }, 0.1f);
    });
    h.Step(30);
    auto ping = FramesOf(ev, "probe", "Ping"), lambda = FramesOf(ev, "probe", "lambda");
    ASSERT_EQ(ping.size(), 1u);
    ASSERT_EQ(lambda.size(), 1u);
    EXPECT_EQ(ping[0], FramesOf(ev, "probe", "Int 1").at(0));
    EXPECT_EQ(ping[0], lambda[0]);
    std::vector<std::string> order;
    for (auto& e : ev)
        if (e.frame == ping[0]) order.push_back(e.what);
    EXPECT_EQ(order, (std::vector<std::string>{"Ping", "Int 1", "lambda"}));

    // Cancelled with the rest, and never run once its owner is gone.
    p->Invoke(&Probe::Ping, 0.1f);
    p->CancelInvoke();
    p->Invoke([p] { p->Note("late"); }, 0.1f);
    h.scene().Destroy(&p->gameObject());
    h.Step(30);
    EXPECT_EQ(FramesOf(ev, "probe", "Ping").size(), 1u);
    EXPECT_TRUE(FramesOf(ev, "probe", "late").empty());
    EXPECT_EQ(h.engine.log.errorCount(), 0);
}

// ---- Destruction and lookup ------------------------------------------------------------------------------

TEST(EngineDestroy, ADelayedDestroyFallsDueAtItsFrame) {
    struct Case {
        float delay;
        uint64_t goneAfter;  // requested in frame 2
    };
    for (const Case& c : {Case{0, 2}, Case{0.5f, 32}, Case{1.0f, 62}}) {
        SCOPED_TRACE(c.delay);
        Headless h;
        std::vector<Event> ev;
        GameObject* target = nullptr;
        bool seenLaterInItsFrame = false;
        h.Load("T", [&](Scene& s) {
            auto* killer = AddProbe(s.Create("Killer"), &ev);
            target = s.Create("Target");
            auto* watcher = AddProbe(s.Create("Watcher"), &ev);
            killer->update = [&](Probe& p) {
                if (p.engine().frameCount == 2) p.scene().Destroy(target, c.delay);
            };
            watcher->update = [&](Probe& p) {
                if (p.engine().frameCount == 2) seenLaterInItsFrame = p.scene().Find("Target") != nullptr;
            };
        });
        Ref<GameObject> ref(target);
        h.Step(static_cast<int>(c.goneAfter) - 1);
        EXPECT_TRUE(ref);
        h.Step(1);
        EXPECT_TRUE(seenLaterInItsFrame);
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(h.scene().Find("Target"), nullptr);
    }
}

// Several waiting at once, one asked for later but due sooner: each still goes at its own frame.
TEST(EngineDestroy, DelayedDestroysOfOneSceneEachFallDueAtTheirFrame) {
    struct Case {
        const char* name;
        uint64_t askedIn;
        float delay;
        uint64_t goneAfter;
    };
    const Case cases[] = {{"Long", 2, 1.0f, 62}, {"Short", 5, 0.2f, 17}, {"Middle", 2, 0.5f, 32}};
    Headless h;
    std::vector<Event> ev;
    std::vector<Ref<GameObject>> refs;
    h.Load("T", [&](Scene& s) {
        auto* killer = AddProbe(s.Create("Killer"), &ev);
        for (const Case& c : cases) refs.emplace_back(s.Create(c.name));
        killer->update = [&](Probe& p) {
            for (size_t i = 0; i < std::size(cases); ++i)
                if (p.engine().frameCount == cases[i].askedIn) p.scene().Destroy(refs[i].get(), cases[i].delay);
        };
    });
    for (uint64_t frame = 1; frame <= 70; ++frame) {
        h.Step(1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(static_cast<bool>(refs[i]), frame < cases[i].goneAfter) << "after frame " << frame;
        }
    }
}

TEST(EngineDestroy, AParentTakesItsWholeSubtree) {
    Headless h;
    std::vector<Event> ev;
    GameObject *root = nullptr, *child = nullptr, *grandchild = nullptr, *other = nullptr, *lone = nullptr;
    Probe* deep = nullptr;
    h.Load("T", [&](Scene& s) {
        root = s.Create("Root");
        child = s.Create("Child", root);
        grandchild = s.Create("Grandchild", child);
        deep = AddProbe(grandchild, &ev);
        other = s.Create("Other");
        lone = s.Create("Lone", other);
    });
    Ref<GameObject> rRoot(root), rChild(child), rGrand(grandchild), rOther(other), rLone(lone);
    Ref<Probe> rDeep(deep);
    h.Step(1);
    h.scene().Destroy(root);
    h.scene().Destroy(lone);
    h.Step(1);
    EXPECT_FALSE(rRoot);
    EXPECT_FALSE(rChild);
    EXPECT_FALSE(rGrand);
    EXPECT_FALSE(rDeep);
    EXPECT_FALSE(rLone);
    ASSERT_TRUE(rOther);
    EXPECT_EQ(rOther->childCount(), 0);
    EXPECT_EQ(h.scene().objects().size(), 1u);
    h.Step(2);  // the survivors run on
}

// Freeing touches only the marked objects and those after them: the survivors keep their order, and each
// round of destroys, made after others and after new objects joined, still frees the right ones.
TEST(EngineDestroy, SurvivorsKeepTheirOrderOverRoundsOfDestroys) {
    Headless h;
    h.Load("T", [](Scene& s) {
        for (const char* n : {"A", "B", "C", "D", "E"}) s.Create(n);
    });
    Scene& s = h.scene();
    auto names = [&s] {
        std::string r;
        for (auto& o : s.objects()) r += o->name;
        return r;
    };
    h.Step(1);
    GameObject* d = s.Find("D");
    s.Create("d", d);
    s.Destroy(s.Find("B"));
    s.Destroy(d);
    s.Destroy(s.Find("d"));  // also taken with its parent
    h.Step(1);
    EXPECT_EQ(names(), "ACE");
    s.Create("F");
    s.Create("G");
    s.Destroy(s.Find("A"));
    s.Destroy(s.Find("F"));
    h.Step(1);
    EXPECT_EQ(names(), "CEG");
    s.Destroy(s.Find("G"));
    h.Step(1);
    EXPECT_EQ(names(), "CE");
    s.Destroy(s.Find("C"));
    h.Step(1);
    EXPECT_EQ(names(), "E");
}

TEST(EngineDestroy, FindSkipsInactiveAndDestroyedObjects) {
    Headless h;
    GameObject *hidden = nullptr, *shown = nullptr, *holder = nullptr;
    h.Load("T", [&](Scene& s) {
        hidden = s.Create("Tank");
        hidden->SetActive(false);
        holder = s.Create("Holder");
        shown = s.Create("Tank", holder);
        shown->tag = "Player";
    });
    h.Step(1);
    EXPECT_EQ(h.scene().Find("Tank"), shown);
    EXPECT_EQ(h.scene().CountTag("Player"), 1);
    holder->SetActive(false);  // inactive through its parent
    EXPECT_EQ(h.scene().Find("Tank"), nullptr);
    EXPECT_EQ(h.scene().CountTag("Player"), 0);
    holder->SetActive(true);
    hidden->SetActive(true);
    h.scene().Destroy(hidden);
    h.Step(1);
    EXPECT_EQ(h.scene().Find("Tank"), shown);
    h.scene().Destroy(shown);
    h.Step(1);
    EXPECT_EQ(h.scene().Find("Tank"), nullptr);
}

// ---- Creation and the order of a frame -------------------------------------------------------------------

TEST(EngineLifecycle, InstantiateAwakesAtOnceAndStartsBeforeTheFirstUpdateNextFrame) {
    Headless h;
    std::vector<Event> ev;
    GameObject* copy = nullptr;
    size_t eventsRightAfter = 0;
    Template shell{"Shell", [&](GameObject& root) {
                       AddProbe(&root, &ev, "shell")->noteUpdates = true;
                       AddProbe(root.scene().Create("Trail", &root), &ev, "trail");
                   }};
    h.Load("T", [&](Scene& s) {
        auto* spawner = AddProbe(s.Create("Spawner"), &ev, "spawner");
        spawner->update = [&](Probe& p) {
            if (p.engine().frameCount != 2) return;
            copy = p.scene().Instantiate(shell, {3, 4, 0});
            eventsRightAfter = ev.size();
        };
    });
    h.Step(4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Shell(Clone)");
    EXPECT_EQ(copy->position(), Vec3(3, 4, 0));
    EXPECT_EQ(h.scene().Find("Shell(Clone)"), copy);
    // Awake of the whole copy ran inside Instantiate.
    EXPECT_EQ(FramesOf(ev, "shell", "Awake"), std::vector<uint64_t>{2});
    EXPECT_EQ(FramesOf(ev, "trail", "Awake"), std::vector<uint64_t>{2});
    EXPECT_EQ(eventsRightAfter, ev.size() - EventsAt(ev, 3).size() - EventsAt(ev, 4).size());
    EXPECT_EQ(FramesOf(ev, "shell", "Start"), std::vector<uint64_t>{3});
    EXPECT_EQ(FramesOf(ev, "shell", "Update"), (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(EventsAt(ev, 3), (std::vector<std::string>{"shell.Start", "trail.Start", "shell.Update"}));
}

TEST(EngineLifecycle, EveryAwakeOfAPassRunsBeforeAnyStart) {
    Headless h;
    std::vector<Event> ev;
    bool sawTheOthersAwake = false;
    h.Load("T", [&](Scene& s) {
        auto* a = AddProbe(s.Create("A"), &ev, "a");
        AddProbe(s.Create("B"), &ev, "b");
        a->start = [&](Probe&) { sawTheOthersAwake = !FramesOf(ev, "b", "Awake").empty(); };
    });
    h.Step(1);
    EXPECT_TRUE(sawTheOthersAwake);
    EXPECT_EQ(EventsAt(ev, 1), (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start"}));
}

// Notes its switches as well as its Awake and Start.
class Switched : public Probe {
public:
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
};

// Most frames nothing is switched on or off: a switch after quiet frames, by any way game code has of making
// one, must still be heard by the next frame's start pass.
TEST(EngineLifecycle, SwitchesAfterQuietFramesAreHeardTheFrameAfter) {
    Headless h;
    std::vector<Event> ev;
    Switched* b = nullptr;
    Switched* late = nullptr;
    h.Load("T", [&](Scene& s) {
        b = s.Create("B")->AddComponent<Switched>();
        b->events = &ev;
        b->label = "b";
        late = s.Create("Late")->AddComponent<Switched>();
        late->events = &ev;
        late->label = "late";
        late->enabled = false;  // wakes, starts and is enabled only when switched on
        AddProbe(s.Create("Driver"), &ev, "driver")->update = [&](Probe& p) {
            switch (p.engine().frameCount) {
            case 5: b->enabled = false; break;
            case 8: b->enabled = true; break;
            case 11: b->gameObject().SetActive(false); break;
            case 14: b->gameObject().SetActive(true); break;
            case 17: late->enabled = true; break;
            default: break;
            }
        };
    });
    h.Step(20);
    EXPECT_EQ(FramesOf(ev, "b", "OnEnable"), (std::vector<uint64_t>{1, 9, 15}));
    EXPECT_EQ(FramesOf(ev, "b", "OnDisable"), (std::vector<uint64_t>{6, 12}));
    EXPECT_EQ(EventsAt(ev, 18), (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start"}));
    EXPECT_EQ(FramesOf(ev, "late", "Awake"), std::vector<uint64_t>{18});
}

TEST(EngineLifecycle, AwakeMayAddComponentsToItsOwnObject) {
    Headless h;
    std::vector<Event> ev;
    Template tank{"Tank", [&](GameObject& root) {
                      auto* p = AddProbe(&root, &ev, "tank");
                      root.AddComponent<SpriteRenderer>();
                      p->awake = [&](Probe& self) {
                          AddProbe(&self.gameObject(), &ev, "added");
                          self.gameObject().AddComponent<SpriteRenderer>();
                      };
                  }};
    h.Load("T", [&](Scene& s) {
        AddProbe(s.Create("Spawner"), &ev, "spawner")->update = [&](Probe& p) {
            if (p.engine().frameCount == 2) p.scene().Instantiate(tank, {});
        };
    });
    h.Step(4);
    EXPECT_EQ(FramesOf(ev, "tank", "Awake"), std::vector<uint64_t>{2});
    EXPECT_EQ(FramesOf(ev, "added", "Awake"), std::vector<uint64_t>{2});
    EXPECT_EQ(FramesOf(ev, "added", "Start"), std::vector<uint64_t>{3});
}

TEST(EngineLifecycle, WorldPositionsSurviveAParentsTurnMirrorAndScale) {
    struct Case {
        const char* name;
        Vec3 euler, scale;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}},
        {"mirrored", {0, 180, 0}, {1, 1, 1}},
        {"turned and scaled", {0, 0, 30}, {2, 0.5f, 1}},
        {"mirrored, turned and scaled", {0, 180, -45}, {1.5f, 1.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        h.Load("T", [](Scene& s) { s.Create("x"); });
        GameObject* parent = h.scene().Create("Parent");
        parent->SetLocalPosition({5, -2, 1});
        parent->SetEuler(c.euler);
        parent->SetLocalScale(c.scale);
        GameObject* child = h.scene().Create("Child", parent);
        child->SetPosition({-3, 7, -4});
        Vec3 p = child->position();
        EXPECT_NEAR(p.x, -3, 1e-4);
        EXPECT_NEAR(p.y, 7, 1e-4);
        EXPECT_NEAR(p.z, -4, 1e-4);
        // Re-parenting while keeping the world position.
        GameObject* other = h.scene().Create("Other");
        other->SetLocalPosition({1, 1, 0});
        other->SetEuler({0, 0, 90});
        child->SetParent(other, true);
        p = child->position();
        EXPECT_NEAR(p.x, -3, 1e-4);
        EXPECT_NEAR(p.y, 7, 1e-4);
        EXPECT_EQ(parent->childCount(), 0);
        EXPECT_EQ(other->GetChild(0), child);
    }
}

// The hierarchy flag and the matrices are cached: every change that bears on them must show at once.
TEST(EngineLifecycle, CachedFlagsAndMatricesFollowEveryChange) {
    Headless h;
    h.Load("T", [](Scene& s) { s.Create("x"); });
    Scene& s = h.scene();
    GameObject* root = s.Create("Root");
    GameObject* mid = s.Create("Mid", root);
    GameObject* leaf = s.Create("Leaf", mid);
    GameObject* off = s.Create("Off");
    off->SetActive(false);
    leaf->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    mid->SetParent(off);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetParent(root);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // A child taken out of an inactive parent is active again.
    GameObject* keep = s.Create("Keep", off);
    keep->SetParent(nullptr);
    EXPECT_TRUE(keep->activeInHierarchy());

    // The world matrix must see each write, at every level.
    EXPECT_NEAR(leaf->position().x, 1, 1e-5);
    root->SetLocalPosition({10, 0, 0});
    EXPECT_NEAR(leaf->position().x, 11, 1e-5);
    mid->SetEuler({0, 0, 90});
    EXPECT_NEAR(leaf->position().x, 10, 1e-5);
    EXPECT_NEAR(leaf->position().y, 1, 1e-5);
    root->SetLocalScale({2, 1, 1});
    EXPECT_NEAR(leaf->position().x, 10, 1e-5);
    EXPECT_NEAR(leaf->position().y, 1, 1e-5);
    mid->SetEuler({0, 0, 0});
    EXPECT_NEAR(leaf->position().x, 12, 1e-5);
    leaf->SetEuler({0, 180, 0});
    EXPECT_NEAR(leaf->Right().x, -1, 1e-5);

    // The stamps the caches check: a move above reaches the whole subtree, and only a turn or a scale (or
    // another parent) counts as a change of shape; setting what is there already changes nothing.
    const uint64_t placed = leaf->PlacedAt(), shaped = leaf->ShapedAt();
    root->SetLocalPosition(root->localPosition());
    EXPECT_EQ(leaf->PlacedAt(), placed);
    root->SetLocalPosition({3, 0, 0});
    EXPECT_GT(leaf->PlacedAt(), placed);
    EXPECT_EQ(leaf->ShapedAt(), shaped);
    const uint64_t rootShaped = root->ShapedAt();
    mid->SetLocalScale({1, 2, 1});
    EXPECT_GT(leaf->ShapedAt(), shaped);
    EXPECT_EQ(root->ShapedAt(), rootShaped);  // a change below leaves the parent alone
    const uint64_t before = leaf->ShapedAt();
    mid->SetParent(nullptr);
    EXPECT_GT(leaf->ShapedAt(), before);
}

// Lookups are remembered: a kind added later is found, the first of a kind stays the one found, a base class
// finds what derives from it, and each object answers for itself.
TEST(EngineLifecycle, ComponentLookupsSeeComponentsAddedLater) {
    Headless h;
    h.Load("T", [](Scene& s) { s.Create("x"); });
    Scene& s = h.scene();
    GameObject* a = s.Create("A");
    GameObject* b = s.Create("B");
    EXPECT_EQ(a->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(a->GetComponent<Behaviour>(), nullptr);
    auto* first = a->AddComponent<SpriteRenderer>();
    EXPECT_EQ(a->GetComponent<SpriteRenderer>(), first);
    a->AddComponent<SpriteRenderer>();
    EXPECT_EQ(a->GetComponent<SpriteRenderer>(), first);
    std::vector<Event> ev;
    Probe* p = AddProbe(a, &ev);
    EXPECT_EQ(a->GetComponent<Behaviour>(), p);
    EXPECT_EQ(a->GetComponent<Probe>(), p);
    // More kinds than the object remembers, asked in turn: each answer is still right.
    a->AddComponent<Camera>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a->GetComponent<SpriteRenderer>(), first);
        EXPECT_EQ(a->GetComponent<Probe>(), p);
        EXPECT_NE(a->GetComponent<Camera>(), nullptr);
        EXPECT_EQ(a->GetComponent<RigidBody2D>(), nullptr);
        EXPECT_EQ(a->GetComponent<BoxCollider2D>(), nullptr);
        EXPECT_EQ(b->GetComponent<SpriteRenderer>(), nullptr);
    }
}

// ---- Visibility ------------------------------------------------------------------------------------------

GameObject* AddCamera(Scene& s) {
    GameObject* cam = s.Create("Main Camera");
    cam->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;
    return cam;
}

// How many times the probe was told it became visible, and invisible.
std::pair<size_t, size_t> VisibleAndInvisible(const std::vector<Event>& ev) {
    return {FramesOf(ev, "probe", "Visible").size(), FramesOf(ev, "probe", "Invisible").size()};
}

// A class that keeps a base's Update, FixedUpdate or visibility calls is called as the base is; one that keeps
// only Behaviour's empty ones costs no call. Frame by frame, every class is called as often as it answers.
struct CountingBase : Behaviour {
    ENG_BEHAVIOUR(CountingBase)
public:
    int updates = 0, fixed = 0, seen = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void OnBecameVisible() override { ++seen; }
};
const MethodTable& CountingBase::MethodsOf() {
    static const MethodTable t;
    return t;
}
struct KeepsTheBase : CountingBase {};
struct Quiet : Behaviour {};

TEST(EngineLifecycle, InheritedFrameCallsAreCalled) {
    Headless h;
    CountingBase* base = nullptr;
    KeepsTheBase* derived = nullptr;
    h.Load("T", [&](Scene& s) {
        AddCamera(s);
        GameObject* a = s.Create("A");
        a->AddComponent<SpriteRenderer>();
        base = a->AddComponent<CountingBase>();
        GameObject* b = s.Create("B");
        b->AddComponent<Quiet>();
        b->AddComponent<SpriteRenderer>();
        derived = b->AddComponent<KeepsTheBase>();
    });
    h.Step(30);
    EXPECT_EQ(base->updates, 30);
    EXPECT_EQ(derived->updates, 30);
    EXPECT_GT(base->fixed, 0);
    EXPECT_EQ(derived->fixed, base->fixed);
    EXPECT_EQ(base->seen, 1);
    EXPECT_EQ(derived->seen, 1);
}

// The state's clip is looked up once, not every tick: one added after the state was set, a state switched to
// and a clip edited in place must all still play.
TEST(EngineAnimator, PlaysTheStateClipAsTheClipsAndTheStateChange) {
    Headless h;
    GameObject* o = nullptr;
    Animator* an = nullptr;
    h.Load("T", [&](Scene& s) {
        o = s.Create("Thing");
        an = o->AddComponent<Animator>();
    });
    auto clipTo = [](Vec3 end) {
        AnimClip c;
        c.keys.push_back({0, {}, 0, {1, 1}});
        c.keys.push_back({10, end, 0, {1, 1}});
        return c;
    };
    an->SetInteger("animation", 1);
    h.Step(2);
    EXPECT_EQ(o->localPosition().x, 0);  // no clip for the state yet
    an->clips["animation=1"] = clipTo({10, 0, 0});
    h.Step(2);
    EXPECT_GT(o->localPosition().x, 0);
    an->clips["animation=2"] = clipTo({0, 10, 0});
    an->SetInteger("animation", 2);
    h.Step(2);
    EXPECT_NEAR(o->localPosition().x, 0, 1e-6);  // the first clip's offset taken back
    EXPECT_GT(o->localPosition().y, 0);
    an->clips["animation=2"] = clipTo({0, -10, 0});
    h.Step(2);
    EXPECT_LT(o->localPosition().y, 0);
}

// Each clip moves one part of the transform; whatever game code does to the object meanwhile must survive,
// and leaving a clip takes back exactly what it added.
TEST(EngineAnimator, TakesBackOnlyItsOwnPartsAndKeepsGameCodesChanges) {
    struct Case {
        const char* name;
        AnimKey peak;
    };
    const Case cases[] = {
        {"hover", {1, {0, 0.5f, 0}, 0, {1, 1}}},
        {"turn", {1, {}, 30, {1, 1}}},
        {"pulse", {1, {}, 0, {1.5f, 0.5f}}},
        {"all", {1, {0.25f, -1, 0}, -20, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        GameObject* o = nullptr;
        Animator* an = nullptr;
        h.Load("T", [&](Scene& s) {
            o = s.Create("Thing");
            o->SetLocalPosition({3, 4, 1});
            o->SetEuler({0, 180, 10});
            o->SetLocalScale({2, 2, 1});
            an = o->AddComponent<Animator>();
        });
        AnimClip clip;
        clip.loop = true;
        clip.keys.push_back({0, {}, 0, {1, 1}});
        clip.keys.push_back(c.peak);
        clip.keys.push_back({2, {}, 0, {1, 1}});
        an->clips["animation=1"] = clip;
        an->clips["animation=3"] = {};  // no keys: adds nothing
        an->SetInteger("animation", 1);
        h.Step(20);
        // Game code moves, turns and scales the animated object.
        o->SetLocalPosition(o->localPosition() + Vec3{1, 0, 0});
        o->SetEuler({0, 0, o->transform().localEuler.z + 5});
        Vec3 sc = o->transform().localScale;
        o->SetLocalScale({sc.x * 2, sc.y, 2});
        h.Step(20);
        // A state without a clip, then one whose clip has no keys: both take back all that was added.
        an->SetInteger("animation", 2);
        h.Step(2);
        const Transform& tr = o->transform();
        EXPECT_NEAR(tr.localPosition.x, 4, 1e-5);
        EXPECT_NEAR(tr.localPosition.y, 4, 1e-5);
        EXPECT_EQ(tr.localPosition.z, 1);
        EXPECT_EQ(tr.localEuler.y, 0);
        EXPECT_NEAR(tr.localEuler.z, 15, 1e-4);
        EXPECT_NEAR(tr.localScale.x, 4, 1e-5);
        EXPECT_NEAR(tr.localScale.y, 2, 1e-5);
        EXPECT_EQ(tr.localScale.z, 2);
        const Transform bare = tr;
        an->SetInteger("animation", 1);
        h.Step(20);
        an->SetInteger("animation", 3);
        h.Step(2);
        EXPECT_NEAR(tr.localPosition.y, bare.localPosition.y, 1e-5);
        EXPECT_NEAR(tr.localEuler.z, bare.localEuler.z, 1e-4);
        EXPECT_NEAR(tr.localScale.x, bare.localScale.x, 1e-5);
    }
}

// A picture-only animator leaves its object alone while nothing draws, its clock running all the same: the
// first drawn frame shows the pose an always-drawn one has on that frame.
TEST(EngineAnimator, DrawnOnlyWaitsForADrawnFrameOnItsOwnClock) {
    struct Blank : IRenderer {
        void Render(const DrawList&) override {}
        bool ReadPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
    };
    static Blank blank;
    struct Run {
        Headless h;
        GameObject* o = nullptr;
        explicit Run(bool drawnOnly) {
            h.Load("T", [&](Scene& s) {
                o = s.Create("Look");
                o->SetLocalPosition({3, 4, 0});
                auto* an = o->AddComponent<Animator>();
                an->drawnOnly = drawnOnly;
                AnimClip clip;
                clip.loop = true;
                clip.keys = {{0, {}, 0, {1, 1}}, {0.5f, {0, 0.25f, 0}, 0, {1.5f, 1.5f}}, {1, {}, 0, {1, 1}}};
                an->clips["animation=1"] = clip;
                an->SetInteger("animation", 1);
            });
        }
    };
    Run plain(false), pic(true);
    for (Run* r : {&plain, &pic}) r->h.Step(20);
    EXPECT_GT(plain.o->localPosition().y, 4.01f);
    EXPECT_EQ(pic.o->localPosition().y, 4);
    EXPECT_EQ(pic.o->transform().localScale.x, 1);
    for (Run* r : {&plain, &pic}) {
        r->h.engine.renderer = &blank;
        r->h.Step(1);
    }
    EXPECT_NEAR(pic.o->localPosition().y, plain.o->localPosition().y, 1e-5);
    EXPECT_NEAR(pic.o->transform().localScale.x, plain.o->transform().localScale.x, 1e-5);
    EXPECT_GT(pic.o->localPosition().y, 4.01f);
}

TEST(EngineVisibility, ReportsTransitionsOnly) {
    Headless h;
    std::vector<Event> ev;
    GameObject* tank = nullptr;
    SpriteRenderer* look = nullptr;
    h.Load("T", [&](Scene& s) {
        AddCamera(s);
        tank = s.Create("Tank");
        look = tank->AddComponent<SpriteRenderer>();
        look->size = {1, 1};
        AddProbe(tank, &ev);
    });
    auto seen = [&] { return VisibleAndInvisible(ev); };
    h.Step(3);
    EXPECT_EQ(seen(), std::make_pair(size_t{1}, size_t{0}));
    tank->SetLocalPosition({30, 0, 0});
    h.Step(3);
    EXPECT_EQ(seen(), std::make_pair(size_t{1}, size_t{1}));
    tank->SetLocalPosition({-2, 3, 0});
    h.Step(3);
    EXPECT_EQ(seen(), std::make_pair(size_t{2}, size_t{1}));
    look->enabled = false;
    h.Step(2);
    EXPECT_EQ(seen(), std::make_pair(size_t{2}, size_t{2}));
}

// A renderer's world box is kept between frames: moves, turns and switches above it must still count.
TEST(EngineVisibility, FollowsEveryChangeAboveTheRenderer) {
    Headless h;
    std::vector<Event> ev;
    GameObject *top = nullptr, *mid = nullptr;
    SpriteRenderer* look = nullptr;
    h.Load("T", [&](Scene& s) {
        AddCamera(s);
        top = s.Create("Top");
        mid = s.Create("Mid", top);
        GameObject* tank = s.Create("Tank", mid);
        tank->SetLocalPosition({2, 0, 0});
        look = tank->AddComponent<SpriteRenderer>();
        look->size = {1, 1};
        AddProbe(tank, &ev);
    });
    auto seen = [&] { return VisibleAndInvisible(ev); };
    using P = std::pair<size_t, size_t>;
    h.Step(2);
    EXPECT_EQ(seen(), P(1, 0));
    top->SetLocalPosition({30, top->localPosition().y, top->localPosition().z});  // out of view with its grandparent
    h.Step(2);
    EXPECT_EQ(seen(), P(1, 1));
    top->SetLocalPosition({10, top->localPosition().y, top->localPosition().z});  // 12: still out; mirrored about mid, 8: in
    h.Step(2);
    EXPECT_EQ(seen(), P(1, 1));
    mid->SetEuler({0, 180, 0});
    h.Step(2);
    EXPECT_EQ(seen(), P(2, 1));
    top->SetActive(false);  // out of the hierarchy: gone, and back
    h.Step(2);
    EXPECT_EQ(seen(), P(2, 2));
    top->SetActive(true);
    h.Step(2);
    EXPECT_EQ(seen(), P(3, 2));
    look->size = {40, 1};  // a bigger picture reaches the view from further out
    top->SetLocalPosition({30, top->localPosition().y, top->localPosition().z});
    h.Step(2);
    EXPECT_EQ(seen(), P(3, 2));
    look->size = {1, 1};
    h.Step(2);
    EXPECT_EQ(seen(), P(3, 3));
}

TEST(EngineVisibility, TheViewIsAsWideAsTheConfiguredScreen) {
    struct Case {
        int w, h;
        float x;  // a 1 x 1 sprite's centre; the view is 10 high
        bool visible;
    };
    const Case cases[] = {
        {1920, 1080, 9.3f, true},    // half width 8.89
        {1080, 1080, 9.3f, false},   // half width 5
        {1080, 1080, 5.4f, true},
        {1920, 1080, 9.5f, false},
        {2400, 1080, 11.5f, true},   // a 20:9 phone: half width 11.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x);
        EngineConfig cfg;
        cfg.screenW = c.w;
        cfg.screenH = c.h;
        Headless h(cfg);
        std::vector<Event> ev;
        SpriteRenderer* look = nullptr;
        h.Load("T", [&](Scene& s) {
            AddCamera(s);
            GameObject* o = s.Create("Tank");
            o->SetLocalPosition({c.x, 0, 0});
            look = o->AddComponent<SpriteRenderer>();
            look->size = {1, 1};
            AddProbe(o, &ev);
        });
        h.Step(2);
        EXPECT_EQ(look->visible(), c.visible);
        EXPECT_EQ(FramesOf(ev, "probe", "Visible").size(), c.visible ? 1u : 0u);
        EXPECT_TRUE(FramesOf(ev, "probe", "Invisible").empty());
    }
}

// Where nothing is drawn, the pass works out only the renderers a behaviour hears of; the others answer when
// asked. Both must come out as in a drawn frame, where every renderer is worked out: the same callbacks on the
// same frames, and the same answers, through moves, switches, new pictures and a listener that joins late.
TEST(EngineVisibility, WithNothingDrawnEveryAnswerIsAsInADrawnFrame) {
    struct Blank : IRenderer {
        void Render(const DrawList&) override {}
        bool ReadPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
    };
    struct Run {
        Headless h;
        Blank blank;
        std::vector<Event> ev;
        std::vector<GameObject*> objs;
        std::vector<SpriteRenderer*> looks;
        std::vector<GameObject*> fillers;  // renderers no one hears of, ahead of the others
        explicit Run(bool drawn) {
            if (drawn) h.engine.renderer = &blank;
            h.Load("T", [this](Scene& s) {
                AddCamera(s);
                for (int i = 0; i < 70; ++i) {
                    fillers.push_back(s.Create("Filler"));
                    fillers.back()->AddComponent<SpriteRenderer>()->size = {1, 1};
                }
                GameObject* parent = s.Create("Parent");
                for (int i = 0; i < 4; ++i) {
                    GameObject* o = s.Create("Thing" + std::to_string(i), i == 3 ? parent : nullptr);
                    o->SetLocalPosition({static_cast<float>(i * 4), 0, 0});
                    looks.push_back(o->AddComponent<SpriteRenderer>());
                    looks.back()->size = {1, 1};
                    if (i == 0) AddProbe(o, &ev, "heard0");
                    objs.push_back(o);
                }
                objs.push_back(parent);
            });
        }
    };
    Run drawn(true), bare(false);
    // Each step does the same to both runs, then both run two frames.
    const std::function<void(Run&)> steps[] = {
        [](Run&) {},
        [](Run& r) { r.objs[1]->SetLocalPosition({30, 0, 0}); },
        [](Run& r) { r.objs[4]->SetLocalPosition({20, 0, 0}); },         // the parent takes Thing3 out
        [](Run& r) { r.objs[2]->SetActive(false); },
        [](Run& r) { AddProbe(r.objs[1], &r.ev, "late1"); },            // out of view when it starts to hear
        [](Run& r) { r.objs[1]->SetLocalPosition({1, 1, 0}); },
        [](Run& r) { r.objs[4]->SetLocalPosition({-10, 0, 0}); },
        [](Run& r) { AddProbe(r.objs[3], &r.ev, "late3"); },             // in view when it starts to hear
        [](Run& r) { r.objs[4]->SetLocalPosition({20, 0, 0}); },
        [](Run& r) {  // the others move down the renderers' list
            for (int k = 0; k < 10; ++k) r.h.engine.scene()->Destroy(r.fillers[static_cast<size_t>(k)]);
        },
        [](Run& r) { r.objs[4]->SetLocalPosition({-10, 0, 0}); },
        [](Run& r) { r.objs[2]->SetActive(true); r.looks[0]->enabled = false; },
        [](Run& r) { r.looks[2]->size = {60, 1}; r.objs[2]->SetLocalPosition({35, 0, 0}); },
        [](Run& r) { r.looks[0]->enabled = true; r.objs[0]->SetEuler({0, 180, 0}); },
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        for (Run* r : {&drawn, &bare}) {
            step(*r);
            r->h.Step(2);
        }
        for (size_t i = 0; i < drawn.looks.size(); ++i) EXPECT_EQ(bare.looks[i]->visible(), drawn.looks[i]->visible()) << i;
    }
    ASSERT_EQ(bare.ev.size(), drawn.ev.size());
    for (size_t i = 0; i < drawn.ev.size(); ++i) {
        EXPECT_EQ(bare.ev[i].who + "." + bare.ev[i].what, drawn.ev[i].who + "." + drawn.ev[i].what) << i;
        EXPECT_EQ(bare.ev[i].frame, drawn.ev[i].frame) << i;
    }
    EXPECT_FALSE(FramesOf(drawn.ev, "late1", "Visible").empty());
    EXPECT_FALSE(FramesOf(drawn.ev, "heard0", "Invisible").empty());
    EXPECT_GE(FramesOf(drawn.ev, "late3", "Visible").size(), 1u);
    EXPECT_FALSE(FramesOf(drawn.ev, "late3", "Invisible").empty());
}

// ---- Scene loads -----------------------------------------------------------------------------------------

TEST(EngineScene, ALoadRequestedDuringAFrameLandsAtItsEnd) {
    Headless h;
    std::vector<Event> ev;
    GameObject* old = nullptr;
    h.Load("T", [&](Scene& s) {
        auto* first = AddProbe(s.Create("First"), &ev, "first");
        old = s.Create("Second");
        auto* second = AddProbe(old, &ev, "second");
        second->noteUpdates = true;
        first->update = [&](Probe& p) {
            if (p.engine().frameCount != 3) return;
            p.engine().timeScale = 0;
            p.engine().LoadScene("U");
            p.Invoke("Ping", 0);
        };
    });
    Engine::RegisterScene("U", [&](Scene& s) { AddProbe(s.Create("Next"), &ev, "next"); });
    EXPECT_EQ(h.scene().name(), "T");  // loaded at once outside a frame
    Ref<GameObject> ref(old);
    h.Step(3);
    EXPECT_EQ(h.scene().name(), "U");
    EXPECT_FLOAT_EQ(h.engine.timeScale, 1);
    EXPECT_FALSE(ref);
    // The rest of frame 3 ran in the old scene.
    EXPECT_EQ(FramesOf(ev, "second", "Update"), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(FramesOf(ev, "first", "Ping"), std::vector<uint64_t>{3});
    h.Step(1);
    EXPECT_EQ(FramesOf(ev, "next", "Start"), std::vector<uint64_t>{4});
    EXPECT_GT(h.engine.time, 3.5 / 60);  // the new scene runs: not frozen
}

// ---- Effects ---------------------------------------------------------------------------------------------

TEST(EngineEffects, PlayWithChildrenReachesEveryNestedEffect) {
    Headless h;
    std::vector<ParticleEffect*> all;
    h.Load("T", [&](Scene& s) {
        GameObject* root = s.Create("Explosion");
        all.push_back(root->AddComponent<ParticleEffect>());
        GameObject* holder = s.Create("Debris", root);  // no effect of its own
        all.push_back(s.Create("Sparks", holder)->AddComponent<ParticleEffect>());
        all.push_back(s.Create("Smoke", holder)->AddComponent<ParticleEffect>());
        all.push_back(s.Create("Flash", root)->AddComponent<ParticleEffect>());
    });
    for (auto* pe : all) pe->looping = true;
    all[0]->Play(true);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(all[i]->IsEmitting()) << i;
    all[0]->Stop(true);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_FALSE(all[i]->IsEmitting()) << i;
    all[0]->Play(false);
    EXPECT_TRUE(all[0]->IsEmitting());
    EXPECT_FALSE(all[3]->IsEmitting());
}

// An idle effect drops out of the frame's effect pass: a Play after frames of idleness, one that plays on
// awake, and one played while its object is switched off and switched on later must all still run, and one
// that went idle in between must wake again.
TEST(EngineEffects, IdleEffectsWakeOnPlay) {
    Headless h;
    ParticleEffect *later = nullptr, *awake = nullptr, *hidden = nullptr;
    h.Load("T", [&](Scene& s) {
        auto make = [&s](const char* name) {
            auto* pe = s.Create(name)->AddComponent<ParticleEffect>();
            pe->burst = 5;
            pe->lifetime = 0.2f, pe->lifetimeJitter = 0;
            return pe;
        };
        later = make("Later");
        awake = make("Awake");
        awake->playOnAwake = true;
        hidden = make("Hidden");
    });
    h.engine.playEffects = true;
    hidden->gameObject().SetActive(false);
    h.Step(1);
    EXPECT_FALSE(awake->particles().empty());
    EXPECT_TRUE(later->particles().empty());
    h.Step(30);  // all idle now
    ASSERT_TRUE(awake->particles().empty());
    later->Play();
    hidden->Play();
    h.Step(1);
    EXPECT_FALSE(later->particles().empty());
    EXPECT_TRUE(hidden->particles().empty());  // waits for its object
    hidden->gameObject().SetActive(true);
    h.Step(1);
    EXPECT_FALSE(hidden->particles().empty());
    h.Step(30);
    awake->Play();
    h.Step(1);
    EXPECT_FALSE(awake->particles().empty());
    // One awake while an effect before it goes, then one woken in front of it: both run on.
    h.Step(30);
    h.scene().Destroy(&awake->gameObject());
    hidden->Play();
    h.Step(1);
    EXPECT_FALSE(hidden->particles().empty());
    later->Play();
    h.Step(1);
    EXPECT_FALSE(later->particles().empty());
    EXPECT_FALSE(hidden->particles().empty());
}

// ---- Contacts --------------------------------------------------------------------------------------------

TEST(EnginePhysics, ObjectsDestroyedInAContactHandlerDoNotBreakTheStep) {
    Headless h;
    std::vector<Event> ev;
    Template spark{"Spark", [](GameObject&) {}};
    GameObject *shell = nullptr, *wall = nullptr, *second = nullptr;
    auto body = [](GameObject* o, Vec2 v, bool kinematic, Vec2 size) {
        auto* rb = o->AddComponent<RigidBody2D>();
        rb->velocity = v;
        rb->isKinematic = kinematic;
        o->AddComponent<BoxCollider2D>()->size = size;
    };
    h.Load("T", [&](Scene& s) {
        // Two shells side by side reach the wall in the same step: two contacts with one wall.
        shell = s.Create("Shell");
        body(shell, {6, 0}, false, {1, 1});
        second = s.Create("Second");
        second->SetLocalPosition({0, 1.2f, 0});
        body(second, {6, 0}, false, {1, 1});
        wall = s.Create("Wall");
        wall->SetLocalPosition({2, 0.6f, 0});
        body(wall, {0, 0}, true, {1, 4});
        // Every side destroys both and leaves a spark behind.
        for (GameObject* o : {shell, second, wall}) {
            AddProbe(o, &ev, o->name)->contact = [&spark](Probe& p, const Contact& c) {
                p.scene().Instantiate(spark, p.gameObject().position());
                p.scene().Destroy(&p.gameObject());
                if (c.other) p.scene().Destroy(c.other.get());
            };
        }
    });
    Ref<GameObject> rShell(shell), rWall(wall), rSecond(second);
    h.Step(60);
    EXPECT_FALSE(FramesOf(ev, "Shell", "Collision").empty());
    EXPECT_FALSE(FramesOf(ev, "Second", "Collision").empty());
    EXPECT_FALSE(rShell);
    EXPECT_FALSE(rSecond);
    EXPECT_FALSE(rWall);
    EXPECT_NE(h.scene().Find("Spark(Clone)"), nullptr);
    h.Step(5);
}

}  // namespace
