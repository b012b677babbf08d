#pragma once
// A headless battle for benchmarks and the allocation check: a fresh in-memory profile, the battle scene,
// the stick held so the tank drives.
#include <memory>

#include "assets/art.h"
#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "scenes/game_scenes.h"

struct BattleWorld {
    eng::ProfileStore store{":memory:"};
    eng::StandInAdService ads;
    std::unique_ptr<eng::Engine> engine;
    game::BattleController* bc = nullptr;

    BattleWorld() {
        static bool once = [] {
            game::RegisterArt(false);
            game::RegisterAllScenes();
            return true;
        }();
        (void)once;
        eng::EngineConfig cfg;
        engine = std::make_unique<eng::Engine>(cfg, store, ads);
        engine->log.echo = false;
        engine->LoadScene("Battle");
        engine->Frame(1.0 / 60);
        bc = engine->scene()->Find("BattleController")->GetComponent<game::BattleController>();
    }
    // Drives to and fro behind the start, out of the enemies' sight: nothing is created there, so any
    // allocation is the engine's own.
    void FrameBehindStart(long i) {
        float h = i < 60 ? -0.6f : ((i / 50) % 2 == 0 ? 0.5f : -0.5f);
        float v = ((i / 35) % 2 == 0) ? 0.5f : -0.5f;
        bc->tankJoystick->Force({h, v});
        engine->Frame(1.0 / 60);
    }
    // Drives back and forth along the first stage.
    void Frame(long i) {
        float h = (i / 120) % 2 == 0 ? 0.7f : -0.7f;
        float v = ((i / 45) % 2 == 0) ? 0.4f : -0.4f;
        bc->tankJoystick->Force({h, v});
        engine->Frame(1.0 / 60);
    }
};
