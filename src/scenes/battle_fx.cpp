// The battle's particle effects: bursts, sparks, wrecks and trails.
#include "scenes/battle_build.h"

namespace game::battle_build {

// The effect sits on a new child object of its own, so `local` offsets it without moving the
// parent.
eng::ParticleEffect* AddEffect(eng::Scene& s, GameObject* parent, const std::string& name, Vec3 local) {
    GameObject* o = s.Create(name, parent);
    o->SetLocalPosition(local);
    auto* p = o->AddComponent<eng::ParticleEffect>();
    p->sprite = Sprites::Get("fx_dot");
    return p;
}

// The look is applied after AddEffect's fx_dot default, so whatever it sets wins.
eng::ParticleEffect* AddFx(eng::Scene& s, GameObject* parent, const std::string& name, const FxLook& look, Vec3 local) {
    auto* p = AddEffect(s, parent, name, local);
    Apply(*p, look);
    return p;
}

void Explosion(eng::ParticleEffect* p) { Apply(*p, fx::kExplosion); }

void Sparks(eng::ParticleEffect* p, Color c) { Apply(*p, Tinted(fx::kSparks, c)); }

// A pickup's sparkle when it is collected.
eng::ParticleEffect* PickupSparkle(eng::Scene& s, GameObject* root, Color c) {
    return AddFx(s, root, "Sparkle", Tinted(fx::kPickupSparkle, c));
}

// Fields not set here keep FxLook's defaults; callers adjust the returned effect for anything
// else, as Wreck does with direction and spread.
eng::ParticleEffect* Burst(eng::Scene& s, GameObject* parent, const char* name, const char* sprite, Color from,
                           Color to, int count, float speed, float life, float size0, float size1) {
    FxLook l;
    l.sprite = sprite;
    l.startColor = from, l.endColor = to;
    l.burst = count;
    l.speed = speed, l.speedJitter = speed * 0.5f;
    l.lifetime = life, l.lifetimeJitter = life * 0.25f;
    l.startSize = size0, l.endSize = size1;
    l.order = kFxOrder;
    // Room for two full bursts plus 8 spare: a count of 12 gives 32.
    l.maxParticles = count * 2 + 8;
    return AddFx(s, parent, name, l);
}

// A unit's wreck: fireball, flying scrap and a column of smoke, all played together.
eng::ParticleEffect* Wreck(eng::Scene& s, GameObject* parent, float scale) {
    // A copy, so scaling one wreck leaves the shared look unchanged for the next.
    FxLook fire = fx::kExplosion;
    fire.order = kFxOrder;
    fire.startSize *= scale;
    fire.endSize *= scale;
    fire.speed *= scale;
    auto* f = AddFx(s, parent, "Explosion", fire);
    // Scrap and smoke hang under the fireball's object, so the returned effect is the root of the
    // whole wreck.
    auto* scrap = Burst(s, &f->gameObject(), "Scrap", "fx_debris", Color::Rgb(0x6a665e), Color::Rgb(0x3a3630, 0), 12,
                        6 * scale, 0.9f, 0.35f * scale, 0.25f * scale);
    scrap->gravity = {0, -12};
    scrap->direction = 90;
    scrap->spread = 150;
    // Only sizes and the emit radius follow `scale` here; the speed stays 1.2, while the scrap's
    // speed grows with the wreck.
    auto* smoke = Burst(s, &f->gameObject(), "Smoke", "fx_smoke", Color::Rgb(0x2c2a28, 0.85f), Color::Rgb(0x5a5854, 0),
                        12, 1.2f, 1.8f, 0.7f * scale, 2.2f * scale);
    smoke->direction = 90;
    smoke->spread = 50;
    smoke->emitRadius = 0.4f * scale;
    return f;
}

// A looping effect that trails a projectile from the moment it is created.
eng::ParticleEffect* Trail(eng::Scene& s, GameObject* root, const char* sprite, Color from, Color to, float rate,
                           float life, float size0, float size1) {
    FxLook l;
    l.sprite = sprite;
    // playOnAwake starts the trail without a call from the projectile's code, and looping keeps it
    // emitting.
    l.looping = true, l.playOnAwake = true;
    l.rate = rate;
    l.speed = 0.5f, l.speedJitter = 0.4f;
    l.lifetime = life, l.lifetimeJitter = life * 0.2f;
    l.startSize = size0, l.endSize = size1;
    l.startColor = from, l.endColor = to;
    // Two orders below the bursts, so a trail draws beneath them.
    l.order = kFxOrder - 2;
    // About rate * life particles are alive at once; the half extra covers the lifetime jitter,
    // and the 8 keeps room at tiny rates. Rate 40 with life 0.5 gives 20 alive and a cap of 38.
    l.maxParticles = static_cast<int>(rate * life * 1.5f) + 8;
    return AddFx(s, root, "Trail", l);
}

}  // namespace game::battle_build
