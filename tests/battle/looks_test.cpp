// Looks never steer a battle: particles and which of a prop's looks shows draw from a stream of their own, so
// a battle whose effects are reseeded or switched off plays out exactly as a normal one with the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/report.h"
#include "battle/battle_controller.h"
#include "battle/skills.h"
#include "platform/draw.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "assets/art.h"
#include "scenes/game_scenes.h"

namespace game {
namespace {

struct Outcome {
    std::string report;
    uint64_t gameplayDraws = 0, looksDraws = 0;
    int particlesSeen = 0;
};

// The first skill card on offer, if any.
eng::Button* FirstCard(eng::GameObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    if (o->GetComponent<SkillButton>())
        if (auto* b = o->GetComponent<eng::Button>()) return b;
    for (auto* c : o->children())
        if (auto* b = FirstCard(c)) return b;
    return nullptr;
}

// A fresh profile and engine each time: a battle's end writes the profile, and the next run must not start
// from it. The player drives a slow weave, fires every half second and takes the first skill on offer.
Outcome PlayBattle(uint64_t seed, const std::function<void(eng::Engine&)>& tweak) {
    static bool once = [] {
        RegisterArt(false);
        RegisterAllScenes();
        return true;
    }();
    (void)once;
    eng::ProfileStore store(":memory:");
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    cfg.seed = seed;
    eng::Engine engine(cfg, store, ads);
    engine.log.echo = false;
    tweak(engine);
    engine.LoadScene("Battle");
    Outcome out;
    for (int f = 0; f < 40 * 60; ++f) {
        auto* o = engine.scene()->Find("BattleController");
        if (auto* bc = o ? o->GetComponent<BattleController>() : nullptr) {
            if (bc->tankJoystick) bc->tankJoystick->Force({0.7f + 0.3f * std::sin(static_cast<float>(f) * 0.01f), 0.6f * std::cos(static_cast<float>(f) * 0.023f)});
            if (bc->shootBtn && f % 30 == 0) bc->shootBtn->Click();
            if (f % 30 == 15)
                if (auto* card = FirstCard(bc->skillCanvas)) card->Click();
        }
        engine.Frame(1.0 / 60);
        for (auto* pe : engine.scene()->particleEffects()) out.particlesSeen += static_cast<int>(pe->particles().size());
    }
    out.report = BuildReport(engine);
    out.gameplayDraws = engine.random.draws();
    out.looksDraws = engine.looks.draws();
    return out;
}

TEST(Looks, ReseededOrSwitchedOffEffectsLeaveTheBattleAsItWas) {
    const Outcome normal = PlayBattle(7, [](eng::Engine&) {});
    // Not a vacuous comparison: the battle drew on both streams and showed particles.
    ASSERT_GT(normal.gameplayDraws, 0u);
    ASSERT_GT(normal.looksDraws, 0u);
    ASSERT_GT(normal.particlesSeen, 0);
    ASSERT_NE(normal.report.find("\"battle\": {"), std::string::npos) << normal.report;

    struct Case {
        const char* what;
        std::function<void(eng::Engine&)> tweak;
    };
    const Case cases[] = {
        {"looks reseeded", [](eng::Engine& e) { e.looks.Seed(12345); }},
        {"effects off", [](eng::Engine& e) { e.playEffects = false; }},
    };
    for (const Case& c : cases) {
        const Outcome o = PlayBattle(7, c.tweak);
        EXPECT_EQ(o.report, normal.report) << c.what;
        EXPECT_EQ(o.gameplayDraws, normal.gameplayDraws) << c.what;
    }
    const Outcome off = PlayBattle(7, [](eng::Engine& e) { e.playEffects = false; });
    EXPECT_EQ(off.particlesSeen, 0);
}

// With nothing drawing them, particles only age. The effects must come out as in a drawn battle all the same:
// as many alive on every frame, and the looks stream as far on, since props draw from it after them.
TEST(Looks, UndrawnParticlesLiveAndDrawAsDrawnOnes) {
    struct Blank : eng::IRenderer {
        void Render(const eng::DrawList&) override {}
        bool ReadPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
    };
    static Blank blank;
    const Outcome undrawn = PlayBattle(7, [](eng::Engine&) {});
    const Outcome drawn = PlayBattle(7, [](eng::Engine& e) { e.renderer = &blank; });
    ASSERT_GT(drawn.particlesSeen, 0);
    EXPECT_EQ(undrawn.particlesSeen, drawn.particlesSeen);
    EXPECT_EQ(undrawn.looksDraws, drawn.looksDraws);
    EXPECT_EQ(undrawn.gameplayDraws, drawn.gameplayDraws);
    EXPECT_EQ(undrawn.report, drawn.report);
}

}  // namespace
}  // namespace game
