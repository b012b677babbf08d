#pragma once
// Hostile units: enemy tanks, towers and bosses. Their fighting comes with the fight; here they set up
// their strength from the chosen map level and stand where the layout put them.
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class BattleController;

class EnemyTankController : public eng::Behaviour {
    ENG_BEHAVIOUR(EnemyTankController)
public:
    bool boss = false;
    eng::Animator* ShootAnimator1 = nullptr;
    eng::Animator* ShootAnimator2 = nullptr;
    eng::GameObject* shootBarell1Pos = nullptr;
    eng::GameObject* shootBarell2Pos = nullptr;
    eng::GameObject* shootPos = nullptr;
    eng::Animator* animator = nullptr;
    eng::SpriteRenderer* hpFill = nullptr;  // the bar in the world: its x scale is the fill
    int hp = 0, startHp = 0;
    eng::ParticleEffect* tankDestroyParticles = nullptr;
    eng::ParticleEffect* burnParicles = nullptr;
    eng::ParticleEffect* hittedParticles = nullptr;
    eng::ParticleEffect* shootParticles = nullptr;
    bool isBurning = false;
    const eng::Template* hitTxtParticlesPrefab = nullptr;
    const eng::Template* bulletRbPrefab = nullptr;
    BattleController* battleController = nullptr;
    eng::Ref<eng::GameObject> lastBullet;
    eng::GameObject* hitTxtPos = nullptr;
    bool isShooting = false;
    const eng::Template *energyPrefab = nullptr, *healDropPrefab = nullptr, *coinPrefab = nullptr,
                        *gemsPrefab = nullptr, *partsPrefab = nullptr;
    eng::ParticleEffect* electricDMGParticles = nullptr;
    eng::ParticleEffect* smokeEnviParticles = nullptr;
    eng::AudioSource *shootSound = nullptr, *explosionSound = nullptr, *electricSound = nullptr,
                     *hittedSound = nullptr, *bossSound = nullptr;
    bool multiShoot = false;
    float shootRateMin = 1.2f, shootRateMax = 3.0f;
    bool flameMaker = false;
    eng::GameObject* flameThrower = nullptr;
    bool gaubiza = false;
    const eng::Template* gaubizaPrefab = nullptr;
    int gaubizaRateOfFire = 4;
    float bulletSpeed = 10;

    void Start() override;
};

}  // namespace game
