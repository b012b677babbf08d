#pragma once
// A headless battle: an in-memory profile, the battle scene, fixed frames.
#include "battle/battle_controller.h"
#include "game_fixture.h"

namespace game::testing {

class BattleFixture : public GameFixture {
protected:
    void Boot(int w = 1920, int h = 1080, uint64_t seed = 1) {
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.seed = seed;
        NewEngine(cfg);
        Enter("Battle");
    }
    BattleController& bc() {
        eng::GameObject* o = engine->scene()->Find("BattleController");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<BattleController>();
    }
    eng::GameObject& tank() { return *engine->scene()->Find("BattleController"); }
};

}  // namespace game::testing
