// Driving, facing, camera follow, engine pitch and the crosshair.
#include "battle/battle_controller.h"
#include "platform/engine.h"

namespace game {

void BattleController::FaceRight(bool right) {
    eng::Vec3 e = gameObject().eulerAngles();
    e.y = right ? 0.0f : 180.0f;
    gameObject().SetEuler(e);
}

void BattleController::FixedUpdate() {
    if (gameObject().tag == "Dead") return;
    float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
    if (rb) rb->velocity = {h * tankSpeed, v * tankSpeed};
    if (!cameraMain) return;
    eng::Vec3 pos = gameObject().position();
    eng::Vec3 goal{pos.x + cameraPosX, 0, -10};
    // The camera halts 12 units before the gate until the gate moves on.
    if (pos.x < gatesPosX - 12)
        cameraMain->SetPosition(eng::Slerp(cameraMain->position(), goal, cameraSpeed * engine().fixedDeltaTime));
}

void BattleController::Update() {
    // A phone call or another window takes the player away: the battle waits under its pause pop-up.
    if (engine().input.focusLost && PausePopUp && !PausePopUp->activeSelf()) PauseGame();
    float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
    if (h != 0 || v != 0) {
        if (demoJoustick) demoJoustick->SetActive(false);
        if (enginePitchDelta <= 0.44f) enginePitchDelta += 0.02f;
        if (moveAnimator) moveAnimator->SetInteger("animation", 1);
        if (h < -0.4f) {
            FaceRight(false);
            shootParticlesBlocked = true;
            cameraPosX = -4;
        } else {
            FaceRight(true);
            shootParticlesBlocked = false;
            cameraPosX = 6.5f;
        }
    } else {
        if (moveAnimator) moveAnimator->SetInteger("animation", 0);
        enginePitchDelta = 0;
    }
    if (engineSound) engineSound->pitch = 1 + enginePitchDelta;
    if (enemyAim) {
        eng::GameObject* t = targetEnemy.get();
        if (t && t->tag != "Dead" && !bossLevel) {
            eng::Vec3 p = t->position();
            enemyAim->SetPosition({p.x, p.y - 0.5f, 0});
            enemyAim->SetActive(true);
        } else {
            enemyAim->SetActive(false);
        }
    }
}

}  // namespace game
