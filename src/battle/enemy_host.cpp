/*
 * Finds the fight's mode by object name, then by the first component that implements EnemyHost.
 */
#include "battle/enemy_host.h"

#include "platform/scene.h"

namespace game {

EnemyHost* FindEnemyHost(eng::Scene& scene) {
    eng::GameObject* o = scene.Find("BattleController");
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (auto* h = dynamic_cast<EnemyHost*>(c.get())) return h;
    return nullptr;
}

}  // namespace game
