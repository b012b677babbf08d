/*
 * Holds constant particle settings and copies them into live effects. Each look is a designated
 * initialiser over the defaults of FxLook, so it spells out only what differs, and a changed
 * default reaches each look that leaves it out. The sprite stays a name until Apply resolves it,
 * which lets the looks be compile-time constants. A look without colours of its own can go through
 * Tinted first, which returns a changed copy, and then to Apply. Nothing here is mutable, so one
 * look can serve many effects, and a later adjustment to an effect stays with that effect.
 */
#pragma once
// The battle's particle looks, by name: one place to tune a spark. A look holds every setting of an
// effect; effects are made from a look and may adjust what depends on their object (a size, a colour).
#include "platform/effects.h"
#include "platform/math.h"
#include "platform/sprite.h"

namespace game::battle_build {

using eng::Color;

// Effects sit above every body, whatever its lane.
inline constexpr int kFxOrder = 680;

// The settings of eng::ParticleEffect, with its defaults, but the sprite by name.
struct FxLook {
    // The pointer is not owned; the constants below point it at string literals, which live as
    // long as the program. Keep the fields in this order: designated initialisers must follow the
    // order of declaration, so moving a field stops the looks that name it from compiling.
    const char* sprite = "fx_dot";
    // The end colour has alpha 0, so a look that names no colours still fades out.
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float startSize = 0.3f, endSize = 0.6f;
    // The jitter does not scale with the lifetime. A very short look has to lower it as well:
    // kMuzzleFlash lives 0.12 and sets 0.03, as the default 0.2 would exceed the lifetime itself.
    float lifetime = 0.6f, lifetimeJitter = 0.2f;
    // Speed 0 alone does not hold a particle still, because the jitter stays at 1. The ring looks
    // set both to 0.
    float speed = 2, speedJitter = 1;
    // Degrees: 0 points right, 90 up, 180 left. With the full 360 spread the direction makes no
    // difference, so looks that scatter all round leave both out.
    float direction = 90, spread = 360;
    // Positive y is up: kFrostShards falls with -6, while kLevelUpRunes is lifted by 1.5.
    eng::Vec2 gravity{0, 0};
    // Rate is the steady stream and burst the single puff. Both start at 0, so a look that names
    // neither, such as kEnemyBurn, gives off nothing until its user sets one of them on the
    // effect.
    float rate = 0;
    int burst = 0;
    // Bounds a stream that does not loop: kRifleSparks at rate 30 for 4 gives about 120 particles
    // in all.
    float duration = 0.5f;
    bool looping = false;
    // Off by default, so even a looping look waits to be started by code; kEnemyFlameJet is the
    // one look here that turns it on.
    bool playOnAwake = false;
    float emitRadius = 0;
    // Each look below sets its own order, from 290 to kFxOrder. One that forgot would land at 50,
    // beneath all of them.
    int order = 50;
    bool localSpace = false;
    // The cap has to hold the whole burst, or for a stream roughly rate times lifetime, with the
    // jitter on top.
    int maxParticles = 128;
};

// The look in one colour, fading out to nothing.
constexpr FxLook Tinted(FxLook l, Color c) {
    // The parameter is a copy, so tinting a shared constant leaves the constant as it was.
    l.startColor = c;
    // Red, green and blue stay the same to the end, otherwise the look would drift towards its old
    // end colour as it fades. A tint of {1, 0, 0, 0.5} starts half clear and ends at {1, 0, 0, 0}.
    l.endColor = {c.r, c.g, c.b, 0};
    return l;
}

// Overwrites every setting that FxLook has, so changes for one object, such as a unit's rate or
// radius, must come after this call or they are lost. It only sets fields and does not start the
// effect. A field added to FxLook needs its own line here, or looks that set it will have no
// effect.
inline void Apply(eng::ParticleEffect& p, const FxLook& l) {
    // The name is looked up on each call, so the look itself never holds a loaded sprite.
    p.sprite = eng::Sprites::Get(l.sprite);
    p.startColor = l.startColor, p.endColor = l.endColor;
    p.startSize = l.startSize, p.endSize = l.endSize;
    p.lifetime = l.lifetime, p.lifetimeJitter = l.lifetimeJitter;
    p.speed = l.speed, p.speedJitter = l.speedJitter;
    p.direction = l.direction, p.spread = l.spread;
    p.gravity = l.gravity;
    p.rate = l.rate;
    p.burst = l.burst;
    p.duration = l.duration;
    p.looping = l.looping;
    p.playOnAwake = l.playOnAwake;
    p.emitRadius = l.emitRadius;
    p.order = l.order;
    p.localSpace = l.localSpace;
    p.maxParticles = l.maxParticles;
}

namespace fx {

// Blasts and hits.
inline constexpr FxLook kExplosion{.sprite = "fx_smoke",
                                   .startColor = Color::Rgb(0xffd060),
                                   .endColor = Color::Rgb(0x402010, 0),
                                   .startSize = 0.6f,
                                   .endSize = 1.8f,
                                   .lifetime = 0.7f,
                                   .speed = 4,
                                   .speedJitter = 2.5f,
                                   .burst = 28,
                                   .order = 300,
                                   .maxParticles = 64};
// Both colours stay at the white default, which leaves the hue to Tinted. The sparks shrink as
// they fly, where the default size would grow.
inline constexpr FxLook kSparks{.sprite = "fx_spark",
                                .startSize = 0.35f,
                                .endSize = 0.1f,
                                .lifetime = 0.35f,
                                .speed = 5,
                                .burst = 14,
                                .order = 300};  // tinted where used
// Order 310 puts it over blasts and sparks at 300.
inline constexpr FxLook kPickupSparkle{.sprite = "fx_spark",
                                       .startSize = 0.4f,
                                       .endSize = 0.05f,
                                       .lifetime = 0.45f,
                                       .speed = 3.5f,
                                       .speedJitter = 1.5f,
                                       .burst = 18,
                                       .order = 310};
// Order 299 is one below kExplosion and kSparks, so their particles draw over this flash when they
// meet.
inline constexpr FxLook kShellHitFlash{.sprite = "fx_smoke",
                                       .startColor = Color::Rgb(0xffd070),
                                       .endColor = Color::Rgb(0x604030, 0),
                                       .startSize = 0.5f,
                                       .endSize = 1.1f,
                                       .lifetime = 0.3f,
                                       .speed = 0.8f,
                                       .burst = 5,
                                       .order = 299};

// Fire.
inline constexpr FxLook kEnemyBurn{.sprite = "fx_flame",
                                   .startColor = Color::Rgb(0xffc040),
                                   .endColor = Color::Rgb(0x602010, 0),
                                   .startSize = 0.5f,
                                   .endSize = 0.95f,
                                   .lifetime = 0.65f,
                                   .speed = 1.6f,
                                   .direction = 90,
                                   .spread = 40,
                                   .looping = true,
                                   .order = kFxOrder};  // its rate and radius follow the unit
// Size, lifetime and speed come from the FxLook defaults, so changing those changes this fire too.
// Unlike kEnemyBurn it has a fixed rate: 24 over a lifetime of 0.6 keeps about 14 flames alive.
inline constexpr FxLook kTankBurn{.sprite = "fx_flame",
                                  .startColor = Color::Rgb(0xffc040),
                                  .endColor = Color::Rgb(0x602010, 0),
                                  .direction = 90,
                                  .spread = 40,
                                  .rate = 24,
                                  .looping = true,
                                  .order = 320};
// Speed and lifetime together set the reach: 7.5 times 0.4 is about 3 units to the left, so
// changing either one moves the visible tip of the flame. About 22 particles live at once (55
// times 0.4), well under the cap of 48.
inline constexpr FxLook kEnemyFlameJet{.sprite = "fx_flame",
                                       .startColor = Color::Rgb(0xfff2a0),
                                       .endColor = Color::Rgb(0xc02810, 0),
                                       .startSize = 0.3f,
                                       .endSize = 1.3f,
                                       .lifetime = 0.4f,
                                       .lifetimeJitter = 0.08f,
                                       .speed = 7.5f,
                                       .speedJitter = 1.5f,
                                       .direction = 180,
                                       .spread = 12,
                                       .rate = 55,
                                       .looping = true,
                                       .playOnAwake = true,
                                       .order = kFxOrder,
                                       .maxParticles = 48};
// The mirror of the enemy jet, pointing right and reaching a little further: 8 times 0.42 is about
// 3.4 units. It does not play on awake, so code has to start it. About 25 particles live at once,
// under the cap of 56.
inline constexpr FxLook kTankFlameJet{.sprite = "fx_flame",
                                      .startColor = Color::Rgb(0xfff2a0),
                                      .endColor = Color::Rgb(0xc02810, 0),
                                      .startSize = 0.3f,
                                      .endSize = 1.4f,
                                      .lifetime = 0.42f,
                                      .lifetimeJitter = 0.08f,
                                      .speed = 8,
                                      .speedJitter = 1.5f,
                                      .direction = 0,
                                      .spread = 14,
                                      .rate = 60,
                                      .looping = true,
                                      .order = kFxOrder,
                                      .maxParticles = 56};
// Runs for 8 and then ends by itself, as it does not loop. Local space keeps the flames with the
// object while it moves; otherwise they would trail behind it.
inline constexpr FxLook kFireAura{.sprite = "fx_flame",
                                  .startColor = Color::Rgb(0xffd060, 0.9f),
                                  .endColor = Color::Rgb(0xd02010, 0),
                                  .startSize = 0.45f,
                                  .endSize = 0.1f,
                                  .lifetime = 0.5f,
                                  .speed = 1.6f,
                                  .direction = 90,
                                  .spread = 30,
                                  .rate = 30,
                                  .duration = 8,
                                  .emitRadius = 1.2f,
                                  .order = 325,
                                  .localSpace = true};

// The player's gun.
inline constexpr FxLook kMuzzleFlash{.sprite = "fx_muzzle",
                                     .startColor = Color::Rgb(0xfff0b0),
                                     .endColor = Color::Rgb(0xff8020, 0),
                                     .startSize = 0.9f,
                                     .endSize = 0.5f,
                                     .lifetime = 0.12f,
                                     .lifetimeJitter = 0.03f,
                                     .speed = 1.2f,
                                     .speedJitter = 0.5f,
                                     .direction = 0,
                                     .spread = 10,
                                     .burst = 3,
                                     .order = 305};
// Order 290 keeps the smoke behind the flash at 305. It lives 0.6 against the flash's 0.12, so it
// is still drifting up and forward once the flash is gone.
inline constexpr FxLook kMuzzleSmoke{.sprite = "fx_smoke",
                                     .startColor = Color::Rgb(0xd8d0c0, 0.6f),
                                     .endColor = Color::Rgb(0x807870, 0),
                                     .startSize = 0.35f,
                                     .endSize = 1.0f,
                                     .lifetime = 0.6f,
                                     .speed = 0.9f,
                                     .direction = 60,
                                     .spread = 60,
                                     .burst = 4,
                                     .order = 290};
// Names no sprite, so it uses the default fx_dot. It loops without playing on awake, which leaves
// both start and stop to code. Order 306 is just above the muzzle flash.
inline constexpr FxLook kReadyGlow{.startColor = Color::Rgb(0xffe27a, 0.9f),
                                   .endColor = Color::Rgb(0xffa020, 0),
                                   .startSize = 0.28f,
                                   .endSize = 0.05f,
                                   .lifetime = 0.55f,
                                   .speed = 0.5f,
                                   .speedJitter = 0.3f,
                                   .rate = 16,
                                   .looping = true,
                                   .emitRadius = 0.35f,
                                   .order = 306};
// A stream, not a burst: at rate 30 and lifetime 0.25 only seven or eight sparks are alive at a
// time, which reads as a crackle.
inline constexpr FxLook kRifleSparks{.sprite = "fx_spark",
                                     .startSize = 0.35f,
                                     .endSize = 0.05f,
                                     .lifetime = 0.25f,
                                     .speed = 2.5f,
                                     .rate = 30,
                                     .duration = 4,
                                     .order = kFxOrder};  // tinted
// One order below kRifleSparks, so the sparks stay visible in front of the smoke. The two share a
// duration of 4 and stop together if started together; change them as a pair.
inline constexpr FxLook kRifleSmoke{.sprite = "fx_smoke",
                                    .startColor = Color::Rgb(0xd8d0c0, 0.5f),
                                    .endColor = Color::Rgb(0x807870, 0),
                                    .startSize = 0.3f,
                                    .endSize = 0.9f,
                                    .lifetime = 0.8f,
                                    .speed = 0.6f,
                                    .direction = 90,
                                    .spread = 60,
                                    .rate = 8,
                                    .duration = 4,
                                    .order = kFxOrder - 1};

// Shields and armour.
inline constexpr FxLook kShieldShimmer{.sprite = "fx_spark",
                                       .startColor = Color::Rgb(0xb0f0ff, 0.9f),
                                       .endColor = Color::Rgb(0x40a0ff, 0),
                                       .startSize = 0.3f,
                                       .endSize = 0.05f,
                                       .lifetime = 0.7f,
                                       .speed = 0.3f,
                                       .rate = 14,
                                       .looping = true,
                                       .emitRadius = 1.4f,
                                       .order = 330,
                                       .localSpace = true};
// Shares its duration of 5 and its local space with kRicochetRing, so the two can run as one
// effect. The ring, one order higher, draws over the glints.
inline constexpr FxLook kRicochetGlints{.sprite = "fx_spark",
                                        .startColor = Color::Rgb(0xe0f0ff),
                                        .endColor = Color::Rgb(0x6a9ad8, 0),
                                        .startSize = 0.4f,
                                        .endSize = 0.05f,
                                        .lifetime = 0.5f,
                                        .speed = 0.4f,
                                        .rate = 28,
                                        .duration = 5,
                                        .emitRadius = 1.5f,
                                        .order = 326,
                                        .localSpace = true};
inline constexpr FxLook kRicochetRing{.sprite = "fx_ring",
                                      .startColor = Color::Rgb(0xa8d0ff, 0.7f),
                                      .endColor = Color::Rgb(0x6a9ad8, 0),
                                      .startSize = 2.6f,
                                      .endSize = 3.4f,
                                      .lifetime = 0.6f,
                                      .speed = 0,
                                      .speedJitter = 0,
                                      .rate = 2.5f,
                                      .duration = 5,
                                      .order = 327,
                                      .localSpace = true};

// Rings that spread once.
inline constexpr FxLook kGroundWave{.sprite = "fx_ring",
                                    .startColor = Color::Rgb(0xffe8b0, 0.9f),
                                    .endColor = Color::Rgb(0xa07840, 0),
                                    .startSize = 1,
                                    .endSize = 22,
                                    .lifetime = 0.8f,
                                    .lifetimeJitter = 0,
                                    .speed = 0,
                                    .speedJitter = 0,
                                    .burst = 1,
                                    .order = kFxOrder};
// A burst of one with all jitter at 0 gives a single ring with the same timing on each play. Order
// 329 keeps it just behind kLevelUpRunes, which BuildSkillPopUp makes its parent.
inline constexpr FxLook kLevelUpRing{.sprite = "fx_ring",
                                     .startColor = Color::Rgb(0xbff0ff, 0.9f),
                                     .endColor = Color::Rgb(0x7fd0ff, 0),
                                     .startSize = 1.0f,
                                     .endSize = 5.0f,
                                     .lifetime = 0.6f,
                                     .lifetimeJitter = 0,
                                     .speed = 0,
                                     .speedJitter = 0,
                                     .burst = 1,
                                     .order = 329};
// The upward gravity makes the runes speed up as they rise. They turn from blue to gold on the
// way, which Tinted would flatten to one colour. A lifetime of about 1.1 lets them outlast the
// ring's 0.6.
inline constexpr FxLook kLevelUpRunes{.sprite = "fx_rune",
                                      .startColor = Color::Rgb(0x9fe8ff),
                                      .endColor = Color::Rgb(0xffe27a, 0),
                                      .startSize = 0.55f,
                                      .endSize = 0.2f,
                                      .lifetime = 1.1f,
                                      .lifetimeJitter = 0.3f,
                                      .speed = 2.6f,
                                      .speedJitter = 1.2f,
                                      .direction = 90,
                                      .spread = 120,
                                      .gravity = {0, 1.5f},
                                      .burst = 22,
                                      .emitRadius = 1.2f,
                                      .order = 330,
                                      .maxParticles = 48};

// Ice.
inline constexpr FxLook kFrostShards{.sprite = "fx_debris",
                                     .startColor = Color::Rgb(0xd8f4ff),
                                     .endColor = Color::Rgb(0x9fd8ff, 0),
                                     .startSize = 0.35f,
                                     .endSize = 0.1f,
                                     .lifetime = 0.5f,
                                     .speed = 3.5f,
                                     .gravity = {0, -6},
                                     .burst = 16,
                                     .order = 321};
// Loops where kFrostShards bursts once, so it must be stopped by code. It is faint, starting at
// alpha 0.35, because about seven large puffs overlap (6 times 1.2), and at order 322 it lies over
// the shards at 321.
inline constexpr FxLook kFrostMist{.sprite = "fx_smoke",
                                   .startColor = Color::Rgb(0xe8f8ff, 0.35f),
                                   .endColor = Color::Rgb(0xc0e8ff, 0),
                                   .startSize = 0.6f,
                                   .endSize = 1.4f,
                                   .lifetime = 1.2f,
                                   .speed = 0.4f,
                                   .rate = 6,
                                   .looping = true,
                                   .emitRadius = 1.1f,
                                   .order = 322};

}  // namespace fx

}  // namespace game::battle_build
