#pragma once
// The loot the tank drives over: coins, gems, parts, energy and the two heals.
#include <string>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"

namespace game {

class EnergyUpgradeHolder : public eng::Behaviour {
    ENG_BEHAVIOUR(EnergyUpgradeHolder)
public:
    eng::Ref<eng::ParticleEffect> particles;  // played on pickup
    eng::Ref<eng::AudioSource> hitSound;      // coins, gems, parts, energy (the heals sound through Heal)
    std::string type;                          // "coin", "gems", "parts", "energy", "heal", "ExtraHeal"
    float scatter = 0;                         // a dropped pickup is thrown this fast in a random direction

    void Awake() override;
    // Loot boxes lie still behind triggers; drops bounce as solid bodies: both are collected on touch.
    void OnCollisionEnter(const eng::Contact& c) override { Collect(c); }
    void OnTriggerEnter(const eng::Contact& c) override { Collect(c); }
    bool collected() const { return collected_; }

private:
    void Collect(const eng::Contact& c);
    bool collected_ = false;
};

}  // namespace game
