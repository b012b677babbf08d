#pragma once
// One of the two players' tanks, its shell and the camera that keeps both tanks in view.
#include <vector>

#include "coop/coop_bar.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class CooperativeController;

class CooperativePlayer : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativePlayer)
public:
    std::vector<eng::Ref<eng::GameObject>> tanks;  // one inactive display per chooser tank
    eng::Ref<CooperativeController> cooperativeController;
    eng::Ref<eng::ParticleEffect> coinParticles, taranParticles, mineParticles;
    const eng::Template* hitTextPrefab = nullptr;  // the rising damage number
    eng::Ref<eng::GameObject> hitTxtPos;
    float tankSpeed = 6;
    eng::Ref<eng::VirtualJoystick> tankJoystick;
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::ParticleEffect> tankDestroyParticles;
    bool moveBlocked = false;
    bool shootBlocked = false;
    int activeTank = -1;  // none until SetTank
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::SpriteRenderer> tankSprite;
    eng::Ref<eng::GameObject> shootPos;
    eng::Ref<eng::ParticleEffect> gasParticles;
    std::vector<eng::Ref<eng::GameObject>> heartsImages;
    int hearts = 3;
    eng::Ref<FillBar> hpFill;
    eng::Ref<eng::GameObject> marker;  // the player's tag over the tank
    int hp = 0, dmg = 0, startHp = 0;
    eng::Ref<eng::AudioSource> coinSound, taranSound, shootSound, klickSound, mineExplosionSound;
    eng::Ref<eng::Image> shootBtnImage, bulletIndicatorImage;
    eng::SpriteId bulletNotPressedSprite = eng::kNoSprite, bulletPressedSprite = eng::kNoSprite;
    eng::SpriteId IndicatorOn = eng::kNoSprite, IndicatorOff = eng::kNoSprite;
    eng::Color bulletNotPressedColor{1, 1, 1, 1}, bulletPressedColor{1, 1, 1, 1};
    const eng::Template* bulletPrefab = nullptr;
    eng::Ref<eng::Button> shootBtn;  // this player's shot button (the bot taps it)
    // The camera holds the middle of the two: a tank this far ahead of the other waits for it, so neither
    // drives off the screen. 0: no leash.
    eng::Ref<CooperativePlayer> partner;
    float maxLead = 0;
    int shots = 0;  // bullets fired

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnCollisionEnter(const eng::Contact& c) override;

    void SetTank(int _tank);
    void Hitted(int _dmg);
    void SetDamageText(int _damage);
    void ShootBullet();
    void MakeShoot();
    void unblockShoot();
    void UnblockMove();

    bool chosen() const;  // a tank is in use
    bool facingLeft() const;

private:
    void Face(bool left);
};

// The players' shell: it flies right, hurts the first enemy it meets, and goes once it is spent.
class CooperativeModeBullet : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativeModeBullet)
public:
    float speed = 20;
    float range = 80;  // spent after this far even unseen (fired from off screen)
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::ParticleEffect> hitParticles, missParticles;
    eng::Ref<eng::AudioSource> explosionSound;
    int dmg = 15;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void OnBecameInvisible() override;
    bool spent() const { return speed <= 0; }

private:
    void Spend(const eng::Ref<eng::ParticleEffect>& fx);
    float flown_ = 0;
};

// Follows the middle of the two tanks, ten units ahead.
class CooperativeModeCamera : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativeModeCamera)
public:
    eng::Ref<eng::GameObject> target1, target2;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
