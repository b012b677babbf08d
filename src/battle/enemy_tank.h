#pragma once
// Hostile units: enemy tanks, towers and bosses. Each sets up its strength from the chosen map level, draws
// a fighting pattern, opens fire when it first comes into view, takes every kind of hit the player deals,
// burns, dies with an explosion and drops loot.
#include "battle/enemy_host.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class EnemyHost;

class EnemyTankController : public eng::Behaviour {
    ENG_BEHAVIOUR(EnemyTankController)
public:
    bool boss = false;
    eng::Animator* ShootAnimator1 = nullptr;
    eng::Animator* ShootAnimator2 = nullptr;
    eng::GameObject* shootBarell1Pos = nullptr;
    eng::GameObject* shootBarell2Pos = nullptr;
    eng::GameObject* shootPos = nullptr;
    eng::Animator* animator = nullptr;      // set at start; until then the unit takes no hits
    eng::SpriteRenderer* hpFill = nullptr;  // the bar in the world: its x scale is the fill
    int hp = 0, startHp = 0;
    eng::ParticleEffect* tankDestroyParticles = nullptr;
    eng::ParticleEffect* burnParicles = nullptr;
    eng::ParticleEffect* hittedParticles = nullptr;
    eng::ParticleEffect* shootParticles = nullptr;
    bool isBurning = false;
    const eng::Template* hitTxtParticlesPrefab = nullptr;
    const eng::Template* bulletRbPrefab = nullptr;
    eng::Ref<eng::GameObject> lastBullet;
    eng::GameObject* hitTxtPos = nullptr;
    bool isShooting = false;
    const eng::Template *energyPrefab = nullptr, *healDropPrefab = nullptr, *coinPrefab = nullptr,
                        *gemsPrefab = nullptr, *partsPrefab = nullptr;
    eng::ParticleEffect* electricDMGParticles = nullptr;
    eng::ParticleEffect* smokeEnviParticles = nullptr;
    eng::AudioSource *shootSound = nullptr, *explosionSound = nullptr, *electricSound = nullptr, *hittedSound = nullptr,
                     *bossSound = nullptr;
    bool multiShoot = false;
    float shootRateMin = 1.2f, shootRateMax = 3.0f;
    bool flameMaker = false;
    eng::GameObject* flameThrower = nullptr;
    bool gaubiza = false;
    const eng::Template* gaubizaPrefab = nullptr;
    int gaubizaRateOfFire = 4;
    float bulletSpeed = 10;

    void Start() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    // The camera sees the unit by its body; the body's EnemyBodyController passes these on.
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    void Hitted(int _dmg);
    void StartBurn();
    void BurnBulletChance();
    eng::Routine BurnCorutine();
    eng::Routine ShootCorutine();
    eng::Routine GaubizzaCorutine();
    void Shoot();
    eng::Routine DelayedHitElectricCorutine(int _dmg);
    eng::Routine DelayedHitFireCorutine(int _dmg);
    eng::Routine DelayedHit(int _dmg);
    void ThunderHitted();
    void EarthQuakeHitted();
    void Poisoned();
    void VirusHitted();
    void TaranHitted(int _dmgTaran);
    void SetDamageText(int _damage);
    void SetDrop();

    bool dead() const;
    int PlayerDmg() const;    // the base damage of the player's hits, as the mode sets it
    EnemyHost* Host() const;  // the mode this unit fights in (on the player's tank), while it is there

private:
    void DrawPattern(int L);
    void Engage();
    void Die();
    void Face(eng::GameObject* player);
    void AimAt(eng::Vec2 point);
    void FireShell();
    void SetHpBar();
    eng::GameObject* Player() const;  // the player's tank object, when it is still there
    bool PlayerDown() const;
    void Drop(const eng::Template* t, int count = 1);

    eng::Ref<eng::GameObject> player_;
    bool seenEarly_ = false;  // came into view before its set-up ran
    float fillRestX_ = 0, fillHalfWidth_ = 0;
};

// Sits on a unit's body (its first child, the sprite the camera sees) and tells the unit when it comes
// into and goes out of view.
class EnemyBodyController : public eng::Behaviour {
    ENG_BEHAVIOUR(EnemyBodyController)
public:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

// A howitzer strike, created where the player stood: a warning marker and a falling shell first, then a
// blast whose area (a child tagged "DmgZone") sets whatever stands in it burning.
class GaubizaController : public eng::Behaviour {
    ENG_BEHAVIOUR(GaubizaController)
public:
    float warnTime = 1.1f;   // seconds between the marker appearing and the blast
    float blastTime = 0.3f;  // seconds the strike area stays hot
    float dropHeight = 7;    // the shell falls from this far above the marker
    eng::GameObject* marker = nullptr;
    eng::GameObject* shell = nullptr;
    eng::GameObject* strikeArea = nullptr;  // inactive until the blast
    eng::GameObject* scorch = nullptr;
    eng::ParticleEffect* blastParticles = nullptr;
    eng::ParticleEffect* debrisParticles = nullptr;
    eng::AudioSource* whistleSound = nullptr;
    eng::AudioSource* blastSound = nullptr;

    void Start() override;
    eng::Routine Strike();
};

}  // namespace game
