// Shooting and targeting: the shoot button, its reload, the shells, and the nearest enemy in view.
#include <cmath>

#include "battle/battle_controller.h"
#include "platform/engine.h"

namespace game {

namespace {

constexpr float kShellSpeed = 20;
constexpr float kRadToDeg = 57.29578f;

float WorldAngleOf(const eng::GameObject& o) {
    eng::Vec2 r = o.Right();
    return std::atan2(r.y, r.x) * kRadToDeg;
}

// Turns `o` so that, in the world, it points at `deg` and is not mirrored, whatever its parents do: the
// spawn point sits on a tank body that mirrors when it faces left.
void SetWorldAngle(eng::GameObject& o, float deg) {
    float phi = 0;
    bool mirrored = false;
    if (eng::GameObject* p = o.parent()) {
        eng::Affine m = p->WorldMatrix();
        mirrored = m.a * m.d - m.b * m.c < 0;
        phi = std::atan2(m.b, mirrored ? -m.a : m.a) * kRadToDeg;
    }
    // A mirrored parent is diag(-1, 1) * Rz(phi): undoing it takes a mirror of our own and phi + deg.
    o.SetEuler(mirrored ? eng::Vec3{0, 180, phi + deg} : eng::Vec3{0, 0, deg - phi});
}

float AngleTo(const eng::GameObject& from, eng::Vec3 to, float dy) {
    eng::Vec3 p = from.position();
    return std::atan2(to.y - p.y + dy, to.x - p.x) * kRadToDeg;
}

}  // namespace

eng::GameObject* BattleController::FireShell(const eng::Template* t) {
    if (!t || !bulletBornPos) return nullptr;
    eng::Vec2 dir = bulletBornPos->Right();
    eng::GameObject* shell =
        scene().Instantiate(*t, bulletBornPos->position(), {0, 0, std::atan2(dir.y, dir.x) * kRadToDeg});
    if (auto* body = shell->GetComponent<eng::RigidBody2D>()) body->velocity = dir * kShellSpeed;
    return shell;
}

void BattleController::Shoot() {
    if (eng::GameObject* t = targetEnemy.get()) {
        bool right = t->position().x >= gameObject().position().x;
        FaceRight(right);
        shootParticlesBlocked = !right;  // the flash only looks right on a tank facing right
    }
    Invoke("MakeBullet", 0.35f);
    if (canShootPartcls) canShootPartcls->Stop();
    StartRoutine(ShootBtnReload());
}

eng::Routine BattleController::ShootBtnReload() {
    if (shootBtn) shootBtn->interactable = false;
    float counter = 0;
    while (counter < fireRate) {
        co_await eng::Wait(0.1);
        counter += 0.1f;
        if (shootBtnFill) shootBtnFill->fillAmount = counter / fireRate;
    }
    if (shootBtn) shootBtn->interactable = true;
    if (shootBtnFill) shootBtnFill->fillAmount = 0;
}

void BattleController::MakeBullet() {
    if (shootSound) shootSound->Play();
    if (bulletShootPartcles && !shootParticlesBlocked) {
        if (bulletBornPos) bulletShootPartcles->direction = WorldAngleOf(*bulletBornPos);
        bulletShootPartcles->Play();
    }
    if (shootAnimator) shootAnimator->SetTrigger("go");
    if (!bulletBornPos) return;
    eng::GameObject* target = targetEnemy.get();
    if (target) {
        // The tank may have turned since the last aim; the shell goes where the targeting aimed.
        SetWorldAngle(*bulletBornPos, aimAngle);
        FireShell(activeBulletPrefab);
        if (addBullet) StartRoutine(SkillAddBulet());
    } else {
        // No target: straight to the right, whichever way the tank faces.
        aimAngle = 0;
        SetWorldAngle(*bulletBornPos, 0);
        FireShell(activeBulletPrefab);
    }
    if (bullet_3 && target) {
        aimAngle = AngleTo(*bulletBornPos, target->position(), 1.5f);
        SetWorldAngle(*bulletBornPos, aimAngle);
        FireShell(activeBulletPrefab);
        aimAngle = AngleTo(*bulletBornPos, target->position(), -1.5f);
        SetWorldAngle(*bulletBornPos, aimAngle);
        FireShell(activeBulletPrefab);
    }
}

eng::Routine BattleController::SkillAddBulet() {
    co_await eng::Wait(0.4);
    if (!bulletBornPos) co_return;
    SetWorldAngle(*bulletBornPos, aimAngle);
    FireShell(activeBulletPrefab);
}

eng::Routine BattleController::FindEnemyCorutine() {
    while (gameObject().tag != "Dead") {
        co_await eng::Wait(0.5);
        if (!enemyAttackList.empty()) {
            // Drop what is gone or dead, and take the nearest of the rest (the earlier one on a tie).
            eng::Vec3 me = gameObject().position();
            float best = 9999;
            size_t keep = 0;
            for (size_t i = 0; i < enemyAttackList.size(); ++i) {
                eng::GameObject* e = enemyAttackList[i].get();
                if (!e || e->tag == "Dead") continue;
                if (keep != i) enemyAttackList[keep] = enemyAttackList[i];
                ++keep;
                float d = eng::Distance(me, e->position());
                if (d < best) {
                    best = d;
                    targetEnemy = e;
                }
            }
            enemyAttackList.resize(keep);
            if (eng::GameObject* t = targetEnemy.get(); t && bulletBornPos) {
                aimAngle = AngleTo(*bulletBornPos, t->position(), 0);
                SetWorldAngle(*bulletBornPos, aimAngle);
            }
        }
        // The glow follows even an empty view, so it never outlives the last enemy on screen.
        if (canShootPartcls) {
            if (targetEnemy && shootBtn && shootBtn->interactable) {
                if (!canShootPartcls->IsEmitting()) canShootPartcls->Play();
            } else {
                canShootPartcls->Stop();
            }
        }
    }
}

void BattleController::AddEnemyToAttackList(eng::GameObject* enemy) {
    if (!enemy) return;
    bool listed = false;
    for (auto& e : enemyAttackList) listed = listed || e == enemy;
    if (!listed) enemyAttackList.emplace_back(enemy);
    if (moveNextArrow) moveNextArrow->SetActive(false);
    speedBoosted = false;
    if (!(iceBlock && iceBlock->activeSelf())) tankSpeed = savedSpeed;
}

void BattleController::REmoveEnemyToAttackList(eng::GameObject* enemy) {
    if (!enemy) return;
    if (targetEnemy == enemy) targetEnemy.reset();
    for (size_t i = 0; i < enemyAttackList.size(); ++i)
        if (enemyAttackList[i] == enemy) {
            enemyAttackList.erase(enemyAttackList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

}  // namespace game
