// Each engine owns its game context: what one engine registers or changes stays with it, while the content
// registered at start-up reaches every engine.
#include <gtest/gtest.h>

#include <memory>

#include "headless_fixture.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/routine.h"

using namespace eng;
using enginetest::AddProbe;
using enginetest::Event;
using enginetest::FramesOf;
using enginetest::Headless;
using enginetest::Probe;

namespace {

struct Tally {
    int n = 0;
};

Routine WaitThenNote(Probe* p, double seconds) {
    co_await Wait(seconds);
    p->Note("Woke");
}

TEST(GameContext, StartUpContentReachesEveryEngineAndAnEnginesOwnStateDiesWithIt) {
    ASSERT_EQ(&GameContext::Current(), &GameContext::Startup()) << "no engine may be alive here";
    Sprites::Register({"ctx_startup", 4, 4});
    Engine::RegisterScene("CtxStartup", [](Scene& s) { s.Create("Here"); });

    auto first = std::make_unique<Headless>();
    EXPECT_NE(Sprites::Find("ctx_startup"), kNoSprite);
    first->Load("CtxOwn", [](Scene& s) { s.Create("Own"); });
    Sprites::Register({"ctx_own", 4, 4});
    AudioListener::SetVolume(0);
    GameContext::Current().Get<Tally>().n = 3;
    first->Step(2);
    EXPECT_EQ(first->engine.context().Get<Tally>().n, 3);
    first.reset();

    // Nothing of the first engine is left, at start-up or in a new engine.
    for (const char* where : {"start-up", "second engine"}) {
        std::unique_ptr<Headless> second;
        if (std::string(where) == "second engine") second = std::make_unique<Headless>();
        EXPECT_FALSE(Engine::HasScene("CtxOwn")) << where;
        EXPECT_EQ(Sprites::Find("ctx_own"), kNoSprite) << where;
        EXPECT_EQ(AudioListener::Volume(), 1) << where;
        EXPECT_EQ(GameContext::Current().Get<Tally>().n, 0) << where;
        EXPECT_NE(Sprites::Find("ctx_startup"), kNoSprite) << where;
        EXPECT_TRUE(Engine::HasScene("CtxStartup")) << where;
        if (second) {
            second->engine.LoadScene("CtxStartup");
            EXPECT_NE(second->scene().Find("Here"), nullptr);
        }
    }
}

TEST(GameContext, EnginesSideBySideEachReachTheirOwn) {
    std::vector<Event> ev;
    Headless older;
    older.Step(1);
    Probe* p = nullptr;
    older.Load("Old", [&](Scene& s) {
        p = AddProbe(s.Create("P"), &ev, "old");
        p->update = [](Probe&) { ++GameContext::Current().Get<Tally>().n; };
    });
    older.Step(600);  // ten seconds ahead of the newer engine
    Headless newer;
    newer.Load("New", [](Scene& s) { s.Create("Q"); });
    newer.Step(1);

    // The newer engine is the current one between frames; the older one's frames and scene loads still
    // reach the older one's context.
    const GameContext* builtIn = nullptr;
    older.engine.context().scenes["Again"] = [&](Scene& s) {
        builtIn = &GameContext::Current();
        p = AddProbe(s.Create("P"), &ev, "old");
        p->update = [](Probe&) { ++GameContext::Current().Get<Tally>().n; };
    };
    older.engine.LoadScene("Again");
    EXPECT_EQ(builtIn, &older.engine.context());
    const uint64_t startFrame = older.engine.frameCount;
    older.engine.context().Get<Tally>().n = 0;
    p->StartRoutine(WaitThenNote(p, 0.5));
    for (int i = 0; i < 60; ++i) {
        older.Step();
        newer.Step();
    }
    EXPECT_EQ(older.engine.context().Get<Tally>().n, 60);
    EXPECT_EQ(newer.engine.context().Get<Tally>().n, 0);
    auto woke = FramesOf(ev, "old", "Woke");
    ASSERT_EQ(woke.size(), 1u);  // half a second of the older engine's time
    EXPECT_GE(woke[0], startFrame + 29);
    EXPECT_LE(woke[0], startFrame + 31);
}

}  // namespace
