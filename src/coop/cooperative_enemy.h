#pragma once
// The enemies of the two-player level: tanks and towers that wake when a tank comes near, shell one of the
// two players, burn and die; and their shell.
#include <vector>

#include "coop/coop_bar.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace game {

class CooperativeEnemy : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativeEnemy)
public:
    bool tower = false;
    bool shooting = false;
    const eng::Template* bulletPrefab = nullptr;
    eng::Ref<eng::GameObject> shootPos;
    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::GameObject>> playersTanks;  // found at start: the two player tanks
    eng::Ref<FillBar> hpFill;
    int hp = 0, startHp = 0;
    int dmg = 0;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::GameObject> coinHolder;
    eng::Ref<eng::ParticleEffect> fireParticles;
    const eng::Template* hitTextPrefab = nullptr;
    eng::Ref<eng::GameObject> hitTxtPos;
    eng::Ref<eng::AudioSource> shootSound;
    eng::Ref<eng::AudioSource> explosionSound;  // the death; the shot's source when absent
    static constexpr int kMaxBurns = 8;
    float shootDelay = 0.12f;  // from the "shoot" trigger to the shell: the recoil's kick

    void Start() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnCollisionEnter(const eng::Contact& c) override;

    void Hitted(int _dmg);
    void SetDamageText(int _damage);
    void Shoot();
    void FireBulletHitted();
    bool dead() const;
    int shootingRoutines = 0;  // started, for the report and tests
    int burns() const { return burns_; }

private:
    eng::Routine ShootingRoutine();
    eng::Routine BurnRoutine();
    bool ready_ = false;
    int burns_ = 0;
};

class CooperativeModeEnemyBullet : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativeModeEnemyBullet)
public:
    float speed = 20;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::ParticleEffect> hitParticles, missParticles;
    eng::Ref<eng::AudioSource> explosionSound;
    int dmg = 10;
    eng::Vec2 targetPoint{};
    bool aimed = false;  // the shooter set targetPoint

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void Aim(eng::Vec2 point);
    bool spent() const { return speed <= 0; }

private:
    void Spend(const eng::Ref<eng::ParticleEffect>& fx);
    float age_ = 0;
};

}  // namespace game
