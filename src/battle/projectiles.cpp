/*
 * Drives a projectile that bursts once and an ability object whose effects follow its visibility.
 * FireBall schedules its own removal on waking; a matching trigger latches `burst_`, swaps the
 * sprite for the hit effects and stops the body. AbilityLook looks its components up at each use
 * and starts or stops them as the object is enabled or disabled.
 */
#include "battle/projectiles.h"

#include <cmath>

#include "platform/engine.h"
#include "shell/tags.h"

namespace game {

const eng::MethodTable& FireBall::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void FireBall::Awake() {
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    spriteRenderer = gameObject().GetComponent<eng::SpriteRenderer>();
    scene().Destroy(&gameObject(), 4);  // a miss leaves the field on its own
}

void FireBall::OnTriggerEnter(const eng::Contact& c) {
    if (burst_ || !c.other) return;
    const Tag other = TagOf(c.otherTag);
    // Two tags that both read as Tag::Other would compare equal, so that case is ruled out first.
    // A shield stops only a fireball tagged as an enemy bullet.
    bool hits = (other != Tag::Other && other == TagOf(targetTag)) ||
                 (other == Tag::Shield && TagOf(gameObject().tag) == Tag::EnemyBullet);
    if (!hits) return;
    burst_ = true;
    if (hitSound) hitSound->Play();
    if (hitParticles) hitParticles->Play();
    if (trailParticles) trailParticles->Stop(false);
    if (auto* box = gameObject().GetComponent<eng::BoxCollider2D>()) box->enabled = false;
    if (spriteRenderer) spriteRenderer->enabled = false;
    scene().Destroy(&gameObject(), 2);  // the burst and its sound play out
    if (rb) rb->velocity = {0, 0};
}

const eng::MethodTable& AbilityLook::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void AbilityLook::OnEnable() {
    if (auto* p = gameObject().GetComponent<eng::ParticleEffect>()) p->Play();
    if (auto* a = gameObject().GetComponent<eng::AudioSource>()) a->Play();
}

void AbilityLook::OnDisable() {
    if (auto* p = gameObject().GetComponent<eng::ParticleEffect>()) p->Stop();
    if (auto* a = gameObject().GetComponent<eng::AudioSource>()) a->Stop();
}

void AbilityLook::Update() {
    if (!aimJet) return;
    eng::Vec2 r = gameObject().Right();
    // Radians become degrees here: a right vector of (0, 1) gives 1.5708 * 57.29578, about 90.
    if (auto* p = gameObject().GetComponent<eng::ParticleEffect>()) p->direction = std::atan2(r.y, r.x) * 57.29578f;
}

}  // namespace game
