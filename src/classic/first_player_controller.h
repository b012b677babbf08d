#pragma once
// The quick run: a fixed tank, one shot button whose bullet flies right, its own coin counter, no aim, no
// progress bar, no pause. Otherwise the classic run: coins, mines, rams, three hearts, stars at the finish.
#include <string>
#include <vector>

#include "battle/enemy_host.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class FirstPlayerController : public eng::Behaviour, public EnemyHost {
    ENG_BEHAVIOUR(FirstPlayerController)
public:
    eng::Ref<eng::GameObject> canvas;
    eng::Template bulletPrefab;
    eng::Ref<eng::ParticleEffect> coinParticles, taranParticles, mineParticles;
    eng::Template hitTextPrefab;
    eng::Ref<eng::GameObject> hitTXtPartSystem;  // where the mine's number rises: moved above the tank
    float tankSpeed = 5;
    eng::Ref<eng::VirtualJoystick> tankJoystick;
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    bool shootBlocked = false;
    bool moveBlocked = false;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::SpriteRenderer> tankSprite;
    eng::Ref<eng::GameObject> shootPos;
    eng::Ref<eng::ParticleEffect> gasParticles;
    std::vector<eng::Ref<eng::GameObject>> heartsImages;
    int hearts = 3;
    eng::Ref<eng::Image> hpFill;
    eng::Ref<eng::Text> coinsCountTxt;
    int hp = 0, dmg = 0;
    int coins = 0;
    int startHp = 0;
    int enemyDmg = 12;
    eng::Ref<eng::AudioSource> coinSound, taranSound, music, shootSound, buttonShotSound, mineExplosionSound, winSound,
        loseSound, hitSound;
    eng::Ref<eng::Text> finishCoinsTxt, finishTitleTxt;
    std::vector<eng::Ref<eng::GameObject>> finishStars;
    eng::Ref<eng::GameObject> finishCanvas;
    eng::Ref<eng::Image> shootFill;  // the shot button's reload ring

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnCollisionEnter(const eng::Contact& c) override;

    void Shoot(int _fire);
    void ShootBullet();
    void unblockShoot();
    void UnblockMove();
    void SetDamageTextMine();
    void Hitted(int _dmg);
    void Finish(bool _win);
    void Win();

    bool finished = false;
    bool won = false;
    int shots = 0;
    int kills = 0;

    // The enemies meet this run as their host, as they meet the classic run.
    eng::GameObject* HostTarget() override { return &gameObject(); }
    bool HostTargetDown() const override { return finished; }
    int HostPlayerDmg() const override { return dmg; }
    int HostLevel() const override { return 1; }
    void HostEnemyKilled(eng::GameObject&) override {
        if (!finished) ++kills;
    }
    bool HostTankHurt() const override { return hp < startHp / 2; }

private:
    void Number(int d);
    float reloadLeft_ = 0;
    eng::Ref<eng::GameObject> lastHit_;
};

}  // namespace game
