// The classic run's and survival's frames allocate nothing in steady state: the tank drives about behind the
// start with both thumbs on their sticks, where nothing is created. A plain program, as alloc_check.
#include <cstdio>
#include <memory>
#include <string>

#include "../../bench/counting_alloc.h"
#include "classic/main_battle_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "assets/art.h"
#include "scenes/game_scenes.h"
#include "shell/profile_keys.h"

namespace {

long long SteadyAllocs(const std::string& scene) {
    eng::ProfileStore store(":memory:");
    store.SetInt(game::StageKey(1), 3);  // no tutorial
    eng::StandInAdService ads;
    eng::EngineConfig cfg;
    auto engine = std::make_unique<eng::Engine>(cfg, store, ads);
    engine->log.echo = false;
    engine->LoadScene(scene);
    engine->Frame(1.0 / 60);
    auto* mc = engine->scene()->Find("BattleController")->GetComponent<game::MainBattleController>();
    auto frame = [&](long i) {
        float h = i < 90 ? -0.8f : ((i / 50) % 2 == 0 ? 0.5f : -0.5f);
        float v = ((i / 35) % 2 == 0) ? 0.5f : -0.5f;
        mc->tankJoystick->Force({h, v});
        mc->aimJoystick->Force({-v, h});
        engine->Frame(1.0 / 60);
    };
    long i = 0;
    for (; i < 600; ++i) frame(i);
    long long before = countalloc::count.load();
    for (long k = 0; k < 1200; ++k) frame(i++);
    return countalloc::count.load() - before;
}

}  // namespace

int main() {
    game::RegisterArt(false);
    game::RegisterAllScenes();
    int failed = 0;
    for (const char* scene : {"Classic", "Survival"}) {
        long long n = SteadyAllocs(scene);
        std::printf("%s: 1200 steady frames, %lld heap allocations\n", scene, n);
        if (n != 0) {
            std::printf("FAIL: %s allocates in steady state\n", scene);
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", 2 - failed, failed);
    return failed ? 1 : 0;
}
