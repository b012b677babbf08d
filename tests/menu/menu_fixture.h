#pragma once
// A headless menu: an in-memory profile, the game's scenes, fixed frames, and a finger for taps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/level_controller.h"
#include "menu/menu_controller.h"
#include "menu/shop_controller.h"
#include "menu/upgrade_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "scenes/art.h"
#include "scenes/game_scenes.h"

namespace game::testing {

class MenuFixture : public ::testing::Test {
protected:
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;

    // A fresh engine on this profile, in `scene`, after its first frame.
    void Boot(const std::string& scene = "Menu", int w = 1920, int h = 1080, int day = 12) {
        static bool once = [] {
            RegisterArt(false);
            RegisterAllScenes();
            return true;
        }();
        (void)once;
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        engine->clock.SetFixedDay(day);
        engine->LoadScene(scene);
        Step(1);
    }
    // A call to a missing method, or with the wrong argument, fails the test that made it.
    void TearDown() override {
        if (!engine) return;
        EXPECT_EQ(engine->log.errorCount(), 0);
        for (const std::string& e : engine->log.Errors()) ADD_FAILURE() << e;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60.0);
    }
    // Frames until the scene named `name` is up, at most `frames`.
    bool StepUntilScene(const std::string& name, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (engine->scene()->name() == name) return true;
            Step(1);
        }
        return engine->scene()->name() == name;
    }
    template <class T>
    T& Get(const char* object) {
        eng::GameObject* o = engine->scene()->Find(object);
        EXPECT_NE(o, nullptr) << object;
        return *o->GetComponent<T>();
    }
    MenuController& menu() { return Get<MenuController>("MenuController"); }
    ShopController& shop() { return Get<ShopController>("ShopController"); }
    UpgradeController& workshop() { return Get<UpgradeController>("UpgradeController"); }
    LevelController& node(int level) {
        eng::GameObject* nodes = menu().map->FindChild("Nodes");
        return *nodes->GetChild(level)->GetComponent<LevelController>();
    }
    // Switched on itself (its panel may be hidden).
    static bool On(const eng::GameObject* o) { return o && o->activeSelf(); }
    static int Plays(const eng::AudioSource* a) { return a ? a->playCount() : -1; }

    // The middle of `o` on the screen as it is now (a panel just switched on has not been laid out yet).
    eng::Vec2 Center(eng::GameObject* o) {
        eng::LayoutUI(*engine->scene(), *engine);
        auto* rt = o->GetComponent<eng::RectTransform>();
        EXPECT_NE(rt, nullptr) << o->name;
        return rt ? rt->screen.Center() : eng::Vec2{};
    }
    // A finger down and up at the middle of `o`'s rectangle, a frame each, as a player taps.
    void Tap(eng::GameObject* o) {
        eng::Vec2 p = Center(o);
        engine->input.PointerDown(1, p);
        Step(1);
        engine->input.PointerUp(1, p);
        Step(1);
    }
};

}  // namespace game::testing
