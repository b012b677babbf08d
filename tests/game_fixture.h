#pragma once
// A headless game: the engine rig with the game's art and scenes registered, one fresh engine per boot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/art.h"
#include "engine_rig.h"
#include "platform/ui.h"
#include "scenes/game_scenes.h"

namespace game::testing {

class GameFixture : public ::testing::Test, protected testrig::EngineRig {
protected:
    std::unique_ptr<eng::Engine> engine;

    // A fresh engine on the same profile; the caller loads the first scene.
    eng::Engine& NewEngine(const eng::EngineConfig& cfg) {
        static bool once = [] {
            RegisterArt(false);
            RegisterAllScenes();
            return true;
        }();
        (void)once;
        engine = MakeEngine(cfg);
        return *engine;
    }
    // Loads `scene` and runs its first frame.
    void Enter(const std::string& scene) {
        engine->LoadScene(scene);
        Step(1);
    }
    void Step(int frames = 1) { Frames(*engine, frames); }
    // A root canvas under a shown one whose full-screen backdrop catches taps (an overlay or a pop-up).
    bool Covered(const eng::GameObject* root) {
        int order = root->GetComponent<eng::Canvas>()->sortOrder;
        for (auto& o : engine->scene()->objects()) {
            if (o->parent() || !o->activeInHierarchy() || o.get() == root) continue;
            auto* c = o->GetComponent<eng::Canvas>();
            if (!c || c->sortOrder <= order) continue;
            for (auto* ch : o->children()) {
                auto* im = ch->GetComponent<eng::Image>();
                auto* rt = ch->GetComponent<eng::RectTransform>();
                if (ch->activeSelf() && im && im->raycastTarget && rt && rt->anchorMin() == eng::Vec2{0, 0} &&
                    rt->anchorMax() == eng::Vec2{1, 1})
                    return true;
            }
        }
        return false;
    }
    // A call to a missing method, or with the wrong argument, fails the test that made it.
    void TearDown() override {
        if (!engine) return;
        EXPECT_EQ(engine->log.errorCount(), 0);
        for (const std::string& e : engine->log.Errors()) ADD_FAILURE() << e;
    }
};

}  // namespace game::testing
