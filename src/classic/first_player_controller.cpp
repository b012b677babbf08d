/*
 * Runs one short tank run from joystick input to its stored result. Update handles the look and
 * the reload ring, FixedUpdate the speed, and the contact handlers sort out coins, mines, hits and
 * rams. Damage to the tank goes through Hitted, which refills the health for each heart spent and
 * calls Finish when the last is gone; Win reaches Finish from the other side. The `finished` flag
 * ends input and damage and lets the result be booked once. Start has to come first, since it
 * loads the health and damage the rest computes with.
 */
#include "classic/first_player_controller.h"

#include <algorithm>
#include <string>

#include "battle/enemy_tank.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/run_parts.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"

namespace game {

namespace {

using run_parts::BurstAt;
using run_parts::Play;
using run_parts::Show;

// Seconds between shots. It is both the delay of unblockShoot and the scale of the ring, so the
// ring fills just as the button frees.
constexpr float kReload = 1.4f;

}  // namespace

// Shoot invokes ShootBullet, unblockShoot and UnblockMove by these strings, so renaming an entry
// means changing its call there too.
const eng::MethodTable& FirstPlayerController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Shoot", &FirstPlayerController::Shoot);
        m.Add("ShootBullet", &FirstPlayerController::ShootBullet);
        m.Add("unblockShoot", &FirstPlayerController::unblockShoot);
        m.Add("UnblockMove", &FirstPlayerController::UnblockMove);
        m.Add("SetDamageTextMine", &FirstPlayerController::SetDamageTextMine);
        m.Add("Hitted", &FirstPlayerController::Hitted);
        m.Add("Finish", &FirstPlayerController::Finish);
        m.Add("Win", &FirstPlayerController::Win);
        return m;
    }();
    return t;
}

void FirstPlayerController::Start() {
    auto& store = engine().profile;
    shootSound = gameObject().GetComponent<eng::AudioSource>();
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    dmg = store.HasKey(keys::dmg) ? store.GetInt(keys::dmg) : 15;
    // startHp keeps the full value: the bar is measured against it and each new heart starts from
    // it.
    hp = startHp = store.HasKey(keys::hp) ? store.GetInt(keys::hp) : 150;
    if (hpFill) hpFill->fillAmount = ClassicRules::HealthFill(hp, startHp);
}

void FirstPlayerController::Update() {
    float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
    if (finished) h = v = 0;
    run_parts::DriveLook(h, v, animator, tankSprite, gasParticles);
    if (shootFill) {
        if (reloadLeft_ > 0) reloadLeft_ = std::max(0.0f, reloadLeft_ - engine().deltaTime);
        // With 0.7 s left of 1.4 the ring stands at 1 - 0.5 = 0.5. Once the shot is unblocked it
        // drops back to empty.
        shootFill->fillAmount = shootBlocked ? 1 - reloadLeft_ / kReload : 0;
    }
}

void FirstPlayerController::FixedUpdate() {
    if (finished) {
        // Zeroed on every physics step, so a push after the end cannot set the tank sliding.
        if (rb) rb->velocity = {0, 0};
        return;
    }
    // Leaves the velocity alone rather than clearing it; Shoot has already stopped the tank.
    if (moveBlocked) return;
    float h = tankJoystick ? tankJoystick->Horizontal() : 0, v = tankJoystick ? tankJoystick->Vertical() : 0;
    if (rb) rb->velocity = eng::Vec2{h, v} * tankSpeed;
}

void FirstPlayerController::OnTriggerEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || finished) return;
    auto& rnd = engine().random;
    if (c.otherTag == "Coin") {
        Play(coinSound);
        BurstAt(coinParticles, other->position());
        // Switching the coin off keeps it from being collected again on the next pass.
        other->SetActive(false);
        coins += rnd.R(5, 15);
        if (coinsCountTxt) coinsCountTxt->text = std::to_string(coins);
    }
    if (c.otherTag == "Mine") {
        BurstAt(mineParticles, other->position());
        SetDamageTextMine();
        other->SetActive(false);
        Play(mineExplosionSound);
    }
    // The same object cannot hurt twice in a row, as when the tank leaves and re-enters one damage
    // zone. Only the latest one is remembered, so a hit by another object in between makes the
    // first count again.
    if ((c.otherTag == "EnemyBullet" || c.otherTag == "DmgZone") && !(lastHit_ == other)) {
        lastHit_ = other;
        const int ed = enemyDmg;
        int d = ClassicRules::EnemyHitDamage(c.otherTag == "EnemyBullet", ed, rnd);
        Play(hitSound);
        Hitted(d);
        Number(d);
    }
}

// A ram hurts only the enemy here; the tank's own health is not touched.
void FirstPlayerController::OnCollisionEnter(const eng::Contact& c) {
    eng::GameObject* other = c.other.get();
    if (!other || finished || c.otherTag != "Enemy") return;
    Play(taranSound);
    BurstAt(taranParticles, {c.point.x, c.point.y, 0});
    if (auto* ec = other->GetComponent<EnemyTankController>())
        ec->Hitted(ClassicRules::RamDamage(dmg, engine().random));
}

void FirstPlayerController::Shoot(int) {
    Play(buttonShotSound);
    if (shootBlocked || finished) return;
    shootBlocked = true;
    reloadLeft_ = kReload;
    if (animator) {
        animator->SetTrigger("shoot");
        animator->SetInteger("animation", 0);
    }
    moveBlocked = true;
    if (rb) rb->velocity = {0, 0};
    Invoke("ShootBullet", 0.5f);
    Invoke("unblockShoot", kReload);
    Invoke("UnblockMove", 1);
}

void FirstPlayerController::ShootBullet() {
    if (shootSound) {
        shootSound->pitch = engine().random.F(2.1f, 2.9f);
        shootSound->Play();
    }
    // The run may have ended in the half second since the tap, so it is checked again. `shots`
    // counts bullets created, not taps.
    if (!bulletPrefab.build || !shootPos || finished) return;
    scene().Instantiate(bulletPrefab, shootPos->position());
    ++shots;
}

void FirstPlayerController::unblockShoot() { shootBlocked = false; }

void FirstPlayerController::UnblockMove() { moveBlocked = false; }

// Rolls the damage once, so the number shown is the amount taken off.
void FirstPlayerController::SetDamageTextMine() {
    int damage = ClassicRules::MineDamage(dmg, engine().random);
    Hitted(damage);
    Number(damage);
}

void FirstPlayerController::Number(int d) {
    if (!hitTextPrefab.build) return;
    eng::Vec3 p = gameObject().position();
    if (hitTXtPartSystem) hitTXtPartSystem->SetPosition({p.x, p.y + 3, 0});
    run_parts::RiseNumber(scene(), hitTextPrefab, {p.x, p.y + 3, 0}, d, ClassicRules::DamageTextSize(d));
}

// Damage beyond the current heart is not carried over: at 10 hp a hit of 25 costs one heart and
// the next starts at the full startHp.
void FirstPlayerController::Hitted(int _dmg) {
    if (finished) return;
    hp -= _dmg;
    if (hpFill) hpFill->fillAmount = ClassicRules::HealthFill(hp, startHp);
    if (hp > 0) return;
    hearts -= 1;
    // Icons go from the end of the list: the first loss takes hearts from 3 to 2 and drops
    // heartsImages[2]. A shorter list just shows nothing.
    if (hearts >= 0 && hearts < static_cast<int>(heartsImages.size())) {
        if (eng::GameObject* icon = heartsImages[static_cast<size_t>(hearts)].get()) {
            eng::Vec3 at = icon->position();
            icon->SetParent(nullptr);
            // The world position is put back after detaching, so the icon falls from where it was
            // seen.
            icon->SetPosition(at);
            if (auto* body = icon->GetComponent<eng::RigidBody2D>()) {
                body->simulated = true;
                body->velocity = {engine().random.F(-1.5f, 1.5f), 3};
            }
            scene().Destroy(icon, 10);
        }
    }
    if (hearts == 0) {
        // Must come before the music fade is started below, or it would stop that routine as well.
        StopAllRoutines();
        if (tankSprite) tankSprite->enabled = false;
        if (tankDestroyParticles) tankDestroyParticles->Play();
        engine().log.Line("game is Over");
        Show(finishCanvas, true);
        StartRoutine(FadeOut(music, kFirstPlayerMusic, engine().log));
        Finish(false);
        return;
    }
    hp = startHp;
    if (hpFill) hpFill->fillAmount = 1;
}

// Coins are added to the stored total on a loss too, while the stage record is written only on a
// win.
void FirstPlayerController::Finish(bool _win) {
    if (finished) return;
    finished = true;
    won = _win;
    auto& store = engine().profile;
    if (finishCoinsTxt) finishCoinsTxt->text = std::to_string(coins);
    store.SetInt(keys::coins, store.GetInt(keys::coins) + coins);
    // One star per heart left; a tank that lost its last heart gets none.
    for (int i = 0; i < hearts && i < static_cast<int>(finishStars.size()); ++i)
        Show(finishStars[static_cast<size_t>(i)], true);
    if (canvas)
        if (auto* a = canvas->GetComponent<eng::Animator>()) a->SetTrigger("finish");
    Show(finishCanvas, true);
    if (finishTitleTxt) finishTitleTxt->text = _win ? "Finish!" : "Destroyed";
    if (!_win) {
        Play(loseSound);
        return;
    }
    Play(winSound);
    const std::string key = StageKey(LevelsController::choosenLvl);
    // The record only goes up: finishing with 2 hearts leaves a stored 3 as it is.
    if (!store.HasKey(key) || store.GetInt(key) < hearts) store.SetInt(key, hearts);
}

void FirstPlayerController::Win() {
    if (finished) return;
    engine().log.Line("win");
    StartRoutine(FadeOut(music, kFirstPlayerMusic, engine().log));
    Finish(true);
}

}  // namespace game
