// The battle's particle effects: bursts, sparks, wrecks and trails.
#include "scenes/battle_build.h"

#include <array>
#include <memory>
#include <string>

#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "battle/bullet.h"
#include "battle/companions.h"
#include "battle/enemy_tank.h"
#include "battle/pickup.h"
#include "battle/projectiles.h"
#include "battle/skills.h"
#include "platform/engine.h"
#include "scenes/art.h"
#include "scenes/parallax.h"
#include "scenes/sounds.h"
#include "shell/ad_settings.h"
#include "shell/rewarded_ads.h"
#include "shell/sound.h"

namespace game::battle_build {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::Template;
using eng::Vec2;
using eng::Vec3;


eng::ParticleEffect* AddEffect(eng::Scene& s, GameObject* parent, const std::string& name, Vec3 local) {
    GameObject* o = s.Create(name, parent);
    o->SetLocalPosition(local);
    auto* p = o->AddComponent<eng::ParticleEffect>();
    p->sprite = Sprites::Get("fx_dot");
    return p;
}

void Explosion(eng::ParticleEffect* p) {
    p->sprite = Sprites::Get("fx_smoke");
    p->burst = 28;
    p->speed = 4;
    p->speedJitter = 2.5f;
    p->lifetime = 0.7f;
    p->startSize = 0.6f;
    p->endSize = 1.8f;
    p->startColor = Color::Rgb(0xffd060);
    p->endColor = Color::Rgb(0x402010, 0);
    p->order = 300;
    p->maxParticles = 64;
}

void Sparks(eng::ParticleEffect* p, Color c) {
    p->sprite = Sprites::Get("fx_spark");
    p->burst = 14;
    p->speed = 5;
    p->lifetime = 0.35f;
    p->startSize = 0.35f;
    p->endSize = 0.1f;
    p->startColor = c;
    p->endColor = {c.r, c.g, c.b, 0};
    p->order = 300;
}

// A pickup's sparkle when it is collected.
eng::ParticleEffect* PickupSparkle(eng::Scene& s, GameObject* root, Color c) {
    auto* p = AddEffect(s, root, "Sparkle", {});
    p->sprite = Sprites::Get("fx_spark");
    p->burst = 18;
    p->speed = 3.5f;
    p->speedJitter = 1.5f;
    p->lifetime = 0.45f;
    p->startSize = 0.4f;
    p->endSize = 0.05f;
    p->startColor = c;
    p->endColor = {c.r, c.g, c.b, 0};
    p->order = 310;
    return p;
}



eng::ParticleEffect* Burst(eng::Scene& s, GameObject* parent, const char* name, const char* sprite, Color from,
                           Color to, int count, float speed, float life, float size0, float size1) {
    auto* p = AddEffect(s, parent, name, {});
    p->sprite = Sprites::Get(sprite);
    p->startColor = from;
    p->endColor = to;
    p->burst = count;
    p->speed = speed;
    p->speedJitter = speed * 0.5f;
    p->lifetime = life;
    p->lifetimeJitter = life * 0.25f;
    p->startSize = size0;
    p->endSize = size1;
    p->order = kFxOrder;
    p->maxParticles = count * 2 + 8;
    return p;
}

// A unit's wreck: fireball, flying scrap and a column of smoke, all played together.
eng::ParticleEffect* Wreck(eng::Scene& s, GameObject* parent, float scale) {
    auto* fire = AddEffect(s, parent, "Explosion", {});
    Explosion(fire);
    fire->order = kFxOrder;
    fire->startSize *= scale;
    fire->endSize *= scale;
    fire->speed *= scale;
    auto* scrap = Burst(s, &fire->gameObject(), "Scrap", "fx_debris", Color::Rgb(0x6a665e), Color::Rgb(0x3a3630, 0), 12,
                        6 * scale, 0.9f, 0.35f * scale, 0.25f * scale);
    scrap->gravity = {0, -12};
    scrap->direction = 90;
    scrap->spread = 150;
    auto* smoke = Burst(s, &fire->gameObject(), "Smoke", "fx_smoke", Color::Rgb(0x2c2a28, 0.85f),
                        Color::Rgb(0x5a5854, 0), 12, 1.2f, 1.8f, 0.7f * scale, 2.2f * scale);
    smoke->direction = 90;
    smoke->spread = 50;
    smoke->emitRadius = 0.4f * scale;
    return fire;
}


// A looping effect that trails a projectile from the moment it is created.
eng::ParticleEffect* Trail(eng::Scene& s, GameObject* root, const char* sprite, Color from, Color to, float rate,
                           float life, float size0, float size1) {
    auto* p = AddEffect(s, root, "Trail", {});
    p->sprite = Sprites::Get(sprite);
    p->looping = true;
    p->playOnAwake = true;
    p->rate = rate;
    p->speed = 0.5f;
    p->speedJitter = 0.4f;
    p->lifetime = life;
    p->lifetimeJitter = life * 0.2f;
    p->startSize = size0;
    p->endSize = size1;
    p->startColor = from;
    p->endColor = to;
    p->order = kFxOrder - 2;
    p->maxParticles = static_cast<int>(rate * life * 1.5f) + 8;
    return p;
}

// A sound that goes off when its object is created (a projectile's launch).

}  // namespace game::battle_build
