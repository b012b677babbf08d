#pragma once
// A headless battle: an in-memory profile, the battle scene, fixed frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "scenes/art.h"
#include "scenes/game_scenes.h"

namespace game::testing {

class BattleFixture : public ::testing::Test {
protected:
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;

    void Boot(int w = 1920, int h = 1080, uint64_t seed = 1) {
        static bool once = [] {
            RegisterArt(false);
            RegisterAllScenes();
            return true;
        }();
        (void)once;
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.seed = seed;
        engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        engine->LoadScene("Battle");
        Step(1);
    }
    // A call to a missing method, or with the wrong argument, fails the test that made it.
    void TearDown() override {
        if (!engine) return;
        EXPECT_EQ(engine->log.errorCount(), 0);
        for (const std::string& e : engine->log.Errors()) ADD_FAILURE() << e;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60.0);
    }
    BattleController& bc() {
        eng::GameObject* o = engine->scene()->Find("BattleController");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<BattleController>();
    }
    eng::GameObject& tank() { return *engine->scene()->Find("BattleController"); }
};

}  // namespace game::testing
