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
    eng::Ref<eng::Animator> ShootAnimator1;
    eng::Ref<eng::Animator> ShootAnimator2;
    eng::Ref<eng::GameObject> shootBarell1Pos;
    eng::Ref<eng::GameObject> shootBarell2Pos;
    eng::Ref<eng::GameObject> shootPos;
    eng::Ref<eng::Animator> animator;      // set at start; until then the unit takes no hits
    eng::Ref<eng::SpriteRenderer> hpFill;  // the bar in the world: its x scale is the fill
    int hp = 0, startHp = 0;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    eng::Ref<eng::ParticleEffect> burnParicles;
    eng::Ref<eng::ParticleEffect> hittedParticles;
    eng::Ref<eng::ParticleEffect> shootParticles;
    bool isBurning = false;
    const eng::Template* hitTxtParticlesPrefab = nullptr;
    const eng::Template* bulletRbPrefab = nullptr;
    eng::Ref<eng::GameObject> lastBullet;
    eng::Ref<eng::GameObject> hitTxtPos;
    bool isShooting = false;
    const eng::Template *energyPrefab = nullptr, *healDropPrefab = nullptr, *coinPrefab = nullptr,
                        *gemsPrefab = nullptr, *partsPrefab = nullptr;
    eng::Ref<eng::ParticleEffect> electricDMGParticles;
    eng::Ref<eng::ParticleEffect> smokeEnviParticles;
    eng::Ref<eng::AudioSource> shootSound, explosionSound, electricSound, hittedSound, bossSound;
    bool multiShoot = false;
    float shootRateMin = 1.2f, shootRateMax = 3.0f;
    bool flameMaker = false;
    eng::Ref<eng::GameObject> flameThrower;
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
    eng::Ref<eng::GameObject> marker;
    eng::Ref<eng::GameObject> shell;
    eng::Ref<eng::GameObject> strikeArea;  // inactive until the blast
    eng::Ref<eng::GameObject> scorch;
    eng::Ref<eng::ParticleEffect> blastParticles;
    eng::Ref<eng::ParticleEffect> debrisParticles;
    eng::Ref<eng::AudioSource> whistleSound;
    eng::Ref<eng::AudioSource> blastSound;

    void Start() override;
    eng::Routine Strike();
};

}  // namespace game
