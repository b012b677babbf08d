#pragma once
// The shell of the campaign battle, the player's and the enemies' alike. It deals no damage itself: what it
// touches applies that on contact; the shell only flies, maybe glances off, shows its hit and goes.
#include <string>
#include <vector>

#include "battle/companions.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace game {

class BulletController : public eng::Behaviour {
    ENG_BEHAVIOUR(BulletController)
public:
    bool rifleBullet = false;         // keeps its template's sprite
    std::string targetTag = "Enemy";  // "Player" on the enemies' shells
    eng::Ref<eng::RigidBody2D> rb;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::ParticleEffect> missedParticles;
    eng::Ref<eng::AudioSource> hitSound;
    eng::Ref<eng::AudioSource> rikoshetSound;
    eng::Ref<eng::ParticleEffect> hitParticles;
    bool missedBullet = false;       // glances off without harm
    SpriteList bulletPlayerSprites;  // per tank
    SpriteList bulletEnemySprites;   // per biome

    void Awake() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    bool spent() const { return spent_; }

private:
    bool spent_ = false;  // hit something: invisible, waiting for its effects to finish
};

}  // namespace game
