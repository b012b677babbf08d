/*
 * Turns a touch by the player's tank into a reward. Both contact handlers lead to Collect, which
 * latches the pickup, hides and stops it, calls the BattleController method chosen by `type`, then
 * leaves the object alive briefly for its effects.
 */
#include "battle/pickup.h"

#include <cmath>

#include "battle/battle_controller.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "shell/tags.h"

namespace game {

const eng::MethodTable& EnergyUpgradeHolder::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void EnergyUpgradeHolder::Awake() {
    if (scatter <= 0) return;
    if (auto* rb = gameObject().GetComponent<eng::RigidBody2D>()) {
        float a = engine().random.F(0, 6.2831853f);
        rb->velocity = {std::cos(a) * scatter, std::sin(a) * scatter};
    }
}

void EnergyUpgradeHolder::Collect(const eng::Contact& c) {
    // The latch matters because the object outlives its pickup by three seconds and may report
    // both a collision and a trigger.
    if (collected_ || TagOf(c.otherTag) != Tag::Player) return;  // a wreck tagged "Dead" collects nothing
    eng::GameObject* other = c.other.get();
    BattleController* bc = other ? other->GetComponent<BattleController>() : nullptr;
    // Returning before the latch is set leaves the pickup collectable by a later touch.
    if (!bc) return;
    collected_ = true;
    eng::GameObject& self = gameObject();
    self.tag = "Untagged";
    if (auto* r = self.GetComponentInChildren<eng::SpriteRenderer>()) r->enabled = false;
    if (auto* box = self.GetComponent<eng::BoxCollider2D>()) box->enabled = false;
    if (auto* rb = self.GetComponent<eng::RigidBody2D>()) {
        rb->isKinematic = true;
        rb->velocity = {0, 0};
    }
    if (particles) particles->Play();
    bool chime = true;
    if (type == "parts") bc->AddParts();
    else if (type == "gems") bc->AddGems();
    else if (type == "energy") bc->AddEnergy();
    else if (type == "coin") bc->AddCoins();
    else if (type == "heal") bc->HealDrop(), chime = false;
    else if (type == "ExtraHeal") bc->ExtraHeal(), chime = false;
    else chime = false;
    if (chime && hitSound) hitSound->Play();
    scene().Destroy(&self, 3);
}

}  // namespace game
