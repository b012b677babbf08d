#pragma once
// A headless two-player level: an in-memory profile, the level's scene, fixed frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "coop/cooperative_controller.h"
#include "coop/cooperative_enemy.h"
#include "coop/cooperative_player.h"
#include "game_fixture.h"

namespace game::testing {

class CoopFixture : public GameFixture {
protected:
    void Boot(int w = 1920, int h = 1080, uint64_t seed = 1) {
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.seed = seed;
        NewEngine(cfg);
        engine->LoadScene("Cooperative");
        Step(2);
    }
    void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
    CooperativeController& cc() { return *engine->scene()->Find("Finish")->GetComponent<CooperativeController>(); }
    CooperativePlayer& pl(int i) { return *(i == 0 ? cc().pl1 : cc().pl2); }
    // Both players take the tanks shown to them and the level opens.
    void Start() {
        cc().SetTanks();
        Step(1);
    }
    // Live enemies of the level, nearest the start first.
    std::vector<CooperativeEnemy*> Enemies(bool towers = false) {
        std::vector<CooperativeEnemy*> r;
        for (auto& o : engine->scene()->objects())
            if (auto* e = o->GetComponent<CooperativeEnemy>();
                e && o->activeInHierarchy() && !e->dead() && e->tower == towers)
                r.push_back(e);
        std::sort(r.begin(), r.end(),
                  [](auto* a, auto* b) { return a->gameObject().position().x < b->gameObject().position().x; });
        return r;
    }
    void Place(eng::GameObject& o, eng::Vec3 p) { o.SetPosition(p); }
};

}  // namespace game::testing
