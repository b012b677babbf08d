#include "battle/bullet.h"

#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/tags.h"

namespace game {

const eng::MethodTable& BulletController::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void BulletController::Awake() {
    auto& eng = engine();
    rb = gameObject().GetComponent<eng::RigidBody2D>();
    spriteRenderer = gameObject().GetComponent<eng::SpriteRenderer>();
    scene().Destroy(&gameObject(), 10);  // a miss must not fly on for ever
    // Only enemy shells glance off, so the ricochet skill protects the player.
    if (targetTag == "Player" && eng.random.R(0, 100) < BattleController::rikoshetChance) {
        missedBullet = true;
        gameObject().tag = "Untagged";  // neither the tank nor the shield reacts to it any more
    }
    if (rifleBullet || !spriteRenderer) return;
    if (targetTag == "Enemy") {
        int n = static_cast<int>(bulletPlayerSprites.size());
        if (n > 0)
            spriteRenderer->sprite =
                bulletPlayerSprites[static_cast<size_t>(ReadIndex(eng.profile, keys::activeTank, n))];
    } else {
        int n = static_cast<int>(bulletEnemySprites.size());
        if (n > 0)
            spriteRenderer->sprite = bulletEnemySprites[static_cast<size_t>(ReadIndex(eng.profile, keys::biom, n))];
    }
}

void BulletController::OnTriggerEnter(const eng::Contact& c) {
    if (spent_ || !c.other) return;
    const Tag other = TagOf(c.otherTag);
    bool stopsHere = (other != Tag::Other && other == TagOf(targetTag)) ||
                 (other == Tag::Shield && TagOf(gameObject().tag) == Tag::EnemyBullet);
    if (!stopsHere) return;
    spent_ = true;
    if (missedBullet) {
        if (rikoshetSound) rikoshetSound->Play();
        if (missedParticles) missedParticles->Play();
    } else {
        if (hitSound) hitSound->Play();
        if (hitParticles) hitParticles->Play();
    }
    if (rb) rb->velocity = {0, 0};
    if (auto* box = gameObject().GetComponent<eng::BoxCollider2D>()) box->enabled = false;
    if (spriteRenderer) spriteRenderer->enabled = false;
    scene().Destroy(&gameObject(), 2);  // long enough for the effect and the sound
}

}  // namespace game
