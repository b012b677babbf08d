#include "battle/enemy_tank.h"

#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/scene.h"
#include "shell/profile_keys.h"

namespace game {

const eng::MethodTable& EnemyTankController::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void EnemyTankController::Start() {
    int L = engine().profile.GetInt(keys::choosenLevel);
    if (L <= 1) {
        hp = 100;
        bulletSpeed = 8;
        shootRateMin -= 0.2f;
    } else {
        hp = 100 + 50 * L;
        bulletSpeed = 10;
    }
    if (eng::GameObject* bc = scene().Find("BattleController")) battleController = bc->GetComponent<BattleController>();
    if (auto* body = gameObject().GetChild(0)) animator = body->GetComponent<eng::Animator>();
    if (L >= 1 && boss) hp *= 3;
    startHp = hp;
    if (flameMaker && flameThrower) flameThrower->SetActive(true);
}

}  // namespace game
