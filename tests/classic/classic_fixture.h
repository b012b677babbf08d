/*
 * Boots one of the game's scenes on a fresh engine and gives tests typed access to its
 * controllers. Boot has to come first, because the getters search the scene that is current when
 * they are called. A reference kept across another Boot still points into the earlier scene, so
 * fetch it again.
 */
#pragma once
// A headless classic scene: an in-memory profile, the game's scenes, fixed frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classic/garage_controller.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/survival_controller.h"
#include "game_fixture.h"
#include "shell/data_controller.h"

namespace game::testing {

class ClassicFixture : public GameFixture {
protected:
    void Boot(const std::string& scene, int w = 1920, int h = 1080, uint64_t seed = 1) {
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.seed = seed;
        NewEngine(cfg);
        Enter(scene);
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
    // An empty reference counts as off, so EXPECT_FALSE(On(x)) also passes for an object that was
    // never set.
    static bool On(const eng::Ref<eng::GameObject>& o) { return o && o->activeSelf(); }
};

}  // namespace game::testing
