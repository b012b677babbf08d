#pragma once
// A headless classic scene: an in-memory profile, the game's scenes, fixed frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classic/garage_controller.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/survival_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "assets/art.h"
#include "scenes/game_scenes.h"
#include "shell/data_controller.h"

namespace game::testing {

class ClassicFixture : public ::testing::Test {
protected:
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;

    void Boot(const std::string& scene, int w = 1920, int h = 1080, uint64_t seed = 1) {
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
        engine->LoadScene(scene);
        Step(1);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60.0);
    }
    template <class T>
    T& Get(const char* object) {
        eng::GameObject* o = engine->scene()->Find(object);
        EXPECT_NE(o, nullptr) << object;
        return *o->GetComponent<T>();
    }
    GarageController& garage() { return Get<GarageController>("GarageController"); }
    LevelsController& levels() { return Get<LevelsController>("LevelsController"); }
    MainBattleController& run() { return Get<MainBattleController>("BattleController"); }
    static bool On(const eng::Ref<eng::GameObject>& o) { return o && o->activeSelf(); }
};

}  // namespace game::testing
