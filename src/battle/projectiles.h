#pragma once
// The ability projectiles that are not shells: the fireball and the meteor. They deal no damage
// themselves; the enemy they touch applies it by their tag ("FireBall", "Meteor").
#include <string>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class FireBall : public eng::Behaviour {
    ENG_BEHAVIOUR(FireBall)
public:
    std::string targetTag = "Enemy";
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::AudioSource> hitSound;
    eng::Ref<eng::ParticleEffect> hitParticles;
    eng::Ref<eng::ParticleEffect> trailParticles;  // the flames it drags along; stop at the burst

    void Awake() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    bool burst() const { return burst_; }

private:
    bool burst_ = false;
};

// The look of an ability object that is shown and hidden (the shield bubble, the tank's flame thrower):
// each time it appears its effects and its sound start, and the sound stops when it goes. With `aimJet`
// its particles leave along its object's +x in the world, so a flame follows the tank when it turns.
class AbilityLook : public eng::Behaviour {
    ENG_BEHAVIOUR(AbilityLook)
public:
    bool aimJet = false;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace game
