#include "battle/bullet.h"

#include "battle/battle_controller.h"
#include "battle/profile_reads.h"
#include "platform/engine.h"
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
    const BattleReads& reads = ReadsOf(*this);
    auto pick = [](const auto& sprites, int32_t v) {
        return sprites[v >= 0 && static_cast<size_t>(v) < sprites.size() ? static_cast<size_t>(v) : 0];
    };
    if (targetTag == "Enemy") {
        if (!bulletPlayerSprites.empty()) spriteRenderer->sprite = pick(bulletPlayerSprites, reads.activeTank);
    } else {
        if (!bulletEnemySprites.empty()) spriteRenderer->sprite = pick(bulletEnemySprites, reads.biom);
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
