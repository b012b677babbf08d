// The campaign battle: camera, backgrounds of the six biomes, the player's tank with its twelve bodies,
// the templates of the level, and the HUD.
#include "scenes/battle_scene.h"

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

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::Template;
using eng::Vec2;
using eng::Vec3;

namespace {

const char* const kBiomeNames[kBiomeCount] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};
const char* const kSetNames[5] = {"forest", "desert", "gray", "snow", "lava"};

// Field bounds: the lanes run from about y = -3.1 to 2.4.
constexpr float kFieldTop = 3.3f;
constexpr float kFieldBottom = -4.0f;
// Sprites sorted by height get -20 * 10 orders per unit up the field (about -480 at the top lane): the
// backdrop and the marks on the ground stay below all of them.
constexpr int kBackOrder = -2000;

eng::SpriteRenderer* AddSprite(GameObject* o, const std::string& sprite, int order, bool ySort = false) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = Sprites::Get(sprite);
    r->order = order;
    r->ySort = ySort;
    return r;
}

eng::BoxCollider2D* AddBox(GameObject* o, Vec2 size, Vec2 offset = {}, bool trigger = false) {
    auto* c = o->AddComponent<eng::BoxCollider2D>();
    c->size = size;
    c->offset = offset;
    c->isTrigger = trigger;
    return c;
}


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

// A loot pickup: its picture bobs on a child, a sparkle and a chime go off when the tank drives over it.
// Dropped loot is a light solid body thrown out of the wreck; loot laid in the level sits still behind a
// trigger.
void BuildPickup(GameObject& root, const char* type, const char* sprite, Vec2 box, Color sparkle, const char* sound,
                 bool dropped) {
    eng::Scene& s = root.scene();
    root.tag = "Coin";
    GameObject* look = s.Create("Look", &root);
    AddSprite(look, sprite, 4, true);
    auto* bob = look->AddComponent<eng::Animator>();
    eng::AnimClip hover;
    hover.loop = true;
    hover.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.5f, {0, 0.12f, 0}, 0, {1.06f, 1.06f}}, {1.0f, {0, 0, 0}, 0, {1, 1}}};
    bob->clips["animation=1"] = hover;
    bob->SetInteger("animation", 1);
    auto* ph = root.AddComponent<EnergyUpgradeHolder>();
    ph->type = type;
    ph->particles = PickupSparkle(s, &root, sparkle);
    if (sound) ph->hitSound = AddSound(&root, sound, 0.8f);
    if (dropped) {
        auto* rb = root.AddComponent<eng::RigidBody2D>();
        rb->mass = 0.2f;
        rb->linearDrag = 3.5f;
        AddBox(&root, box);
        ph->scatter = 4;
    } else {
        AddBox(&root, box, {}, true);
    }
}

Template MakePickup(const char* name, const char* type, const char* sprite, Vec2 box, Color sparkle, const char* sound,
                    bool dropped) {
    return {name, [=](GameObject& root) { BuildPickup(root, type, sprite, box, sparkle, sound, dropped); }};
}

// Templates live as long as the program: scenes refer to them by pointer.
struct Templates {
    std::array<Template, kBiomeCount> envi, limitsUp, limitsDown;
    std::array<std::array<Template, 3>, 5> enemies;
    std::array<std::array<Template, 2>, 5> towers;
    std::array<Template, 5> bosses;
    Template gaubiza;  // the howitzer strike of towers and armed units
    Template mine, coin, heal, extraHeal, barrier, hitText, healText, bullet, extraBullet, rifle;
    // Loot the enemies drop (one pickup each) and the enemies' shell.
    Template coinDrop, gems, parts, energy, enemyBullet;
    Template fireBall, meteor;  // the ability projectiles
};

// What an enemy template starts with: its picture, where the art puts its gun, and its fighting flags.
struct EnemyLook {
    std::string sprite;
    int artKind;  // for EnemyArtMuzzle: 0..2 tanks, 3 and 4 towers, 5 the boss
    bool boss = false, tower = false;
    bool multiShoot = false, flameMaker = false, gaubiza = false;
};

// Effects sit above every body, whatever its lane.
constexpr int kFxOrder = 680;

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

Template MakeEnemy(const Templates* t, const std::string& name, EnemyLook look) {
    return {name, [t, look](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = "Enemy";
                auto* ec = root.AddComponent<EnemyTankController>();
                ec->boss = look.boss;
                ec->multiShoot = look.multiShoot;
                ec->flameMaker = look.flameMaker;
                ec->gaubiza = look.gaubiza;
                // Child 0: the body, facing the player (left). Its animator is found at set-up.
                GameObject* body = s.Create("Body", &root);
                auto* r = AddSprite(body, look.sprite, 10, true);
                r->flipX = true;
                body->AddComponent<EnemyBodyController>();
                auto* anim = body->AddComponent<eng::Animator>();
                const float kick = look.boss ? 0.2f : (look.tower ? 0.06f : 0.15f);
                eng::AnimClip recoil;
                recoil.keys = {{0, {0, 0, 0}, 0, {1, 1}},
                               {0.06f, {kick, 0, 0}, 0, {1, look.tower ? 0.97f : 1.0f}},
                               {0.28f, {0, 0, 0}, 0, {1, 1}}};
                anim->clips["trigger:shoot"] = recoil;
                if (!look.tower) {  // an idling engine
                    eng::AnimClip idle;
                    idle.loop = true;
                    idle.keys = {
                        {0, {0, 0, 0}, 0, {1, 1}}, {0.11f, {0, 0.025f, 0}, 0, {1, 1}}, {0.22f, {0, 0, 0}, 0, {1, 1}}};
                    anim->clips["animation=1"] = idle;
                    anim->SetInteger("animation", 1);
                }
                Vec2 size = r->WorldSizeOf();
                if (look.tower) AddBox(&root, {size.x * 0.55f, size.y * 0.85f}, {0, -size.y * 0.05f});
                else AddBox(&root, {size.x * 0.85f, size.y * 0.7f}, {0, -size.y * 0.1f});
                // Health bar over the unit: the fill shrinks toward its left end.
                const float barW = look.boss ? 2.8f : (look.tower ? 1.9f : 1.6f);
                GameObject* bar = s.Create("HpBar", &root);
                bar->SetLocalPosition({0, size.y * 0.5f + 0.3f, 0});
                auto* back = AddSprite(bar, "ui_bar", 700);
                back->size = {barW, 0.26f};
                back->color = Color::Rgb(0x1a1a1a, 0.8f);
                GameObject* fillObj = s.Create("Fill", bar);
                auto* fill = AddSprite(fillObj, "ui_bar", 701);
                fill->size = {barW - 0.08f, 0.18f};
                fill->color = look.boss ? Color::Rgb(0xff7a1a) : Color::Rgb(0xe8402a);
                ec->hpFill = fill;
                GameObject* hitPos = s.Create("HitTxtPos", &root);
                hitPos->SetLocalPosition({0, size.y * 0.5f + 0.9f, 0});
                ec->hitTxtPos = hitPos;
                // The gun: the art's muzzle, mirrored with the body; +x of the muzzle is the line of fire.
                Vec2 m = EnemyArtMuzzle(look.artKind);
                Vec3 muzzleAt{-m.x, m.y, 0};
                GameObject* muzzle = s.Create("ShootPos", &root);
                muzzle->SetLocalPosition(muzzleAt);
                muzzle->SetEuler({0, 0, 180});
                ec->shootPos = muzzle;
                if (look.boss) {
                    // Twin guns: the art's muzzle is the upper one, the lower sits half a unit below.
                    GameObject* b1 = s.Create("Barrel1", &root);
                    b1->SetLocalPosition(muzzleAt);
                    b1->SetEuler({0, 0, 180});
                    GameObject* b2 = s.Create("Barrel2", &root);
                    b2->SetLocalPosition({-m.x, m.y - 0.48f, 0});
                    b2->SetEuler({0, 0, 180});
                    ec->shootBarell1Pos = b1;
                    ec->shootBarell2Pos = b2;
                    ec->ShootAnimator1 = anim;
                    ec->ShootAnimator2 = anim;
                }
                // Effects.
                ec->tankDestroyParticles = Wreck(s, &root, look.boss ? 2.0f : (look.tower ? 1.5f : 1.3f));
                ec->hittedParticles = AddEffect(s, &root, "HitSparks", {0, 0.2f, 0});
                Sparks(ec->hittedParticles, Color::Rgb(0xfff0a0));
                ec->hittedParticles->order = kFxOrder;
                auto* burn = AddEffect(s, &root, "Burn", {0, size.y * 0.15f, 0});
                burn->sprite = Sprites::Get("fx_flame");
                burn->looping = true;
                burn->rate = look.boss ? 34 : 22;
                burn->direction = 90;
                burn->spread = 40;
                burn->speed = 1.6f;
                burn->lifetime = 0.65f;
                burn->startSize = 0.5f;
                burn->endSize = 0.95f;
                burn->emitRadius = size.x * 0.25f;
                burn->startColor = Color::Rgb(0xffc040);
                burn->endColor = Color::Rgb(0x602010, 0);
                burn->order = kFxOrder;
                ec->burnParicles = burn;
                auto* flash = AddEffect(s, &root, "MuzzleFlash", muzzleAt);
                Sparks(flash, Color::Rgb(0xffc040));
                flash->spread = 50;
                flash->speed = 6;
                flash->order = kFxOrder;
                auto* glow = Burst(s, &flash->gameObject(), "Glow", "fx_dot", Color::Rgb(0xfff2b0),
                                   Color::Rgb(0xff9a30, 0), 1, 0, 0.1f, 0.9f, 1.3f);
                glow->speedJitter = 0;
                ec->shootParticles = flash;
                auto* zap = AddEffect(s, &root, "Electric", {0, 0.2f, 0});
                Sparks(zap, Color::Rgb(0x8ad8ff));
                zap->burst = 22;
                zap->speed = 7;
                zap->order = kFxOrder;
                Burst(s, &zap->gameObject(), "Ring", "fx_ring", Color::Rgb(0xc8f0ff), Color::Rgb(0x4aa8ff, 0), 1, 0,
                      0.3f, 0.6f, size.x * 0.9f);
                ec->electricDMGParticles = zap;
                ec->smokeEnviParticles = Burst(s, &root, "EnviSmoke", "fx_smoke", Color::Rgb(0x8a8070, 0.9f),
                                               Color::Rgb(0xb0a898, 0), 14, 1.6f, 1.0f, 0.5f, 1.5f);
                // The flame thrower: a jet from the muzzle whose length is a burning area for the player.
                GameObject* flame = s.Create("FlameThrower", &root);
                flame->tag = "DmgZone";
                flame->SetLocalPosition(muzzleAt);
                auto* jet = flame->AddComponent<eng::ParticleEffect>();
                jet->sprite = Sprites::Get("fx_flame");
                jet->looping = true;
                jet->playOnAwake = true;
                jet->rate = 55;
                jet->direction = 180;
                jet->spread = 12;
                jet->speed = 7.5f;
                jet->speedJitter = 1.5f;
                jet->lifetime = 0.4f;
                jet->lifetimeJitter = 0.08f;
                jet->startSize = 0.3f;
                jet->endSize = 1.3f;
                jet->startColor = Color::Rgb(0xfff2a0);
                jet->endColor = Color::Rgb(0xc02810, 0);
                jet->order = kFxOrder;
                jet->maxParticles = 48;
                AddBox(flame, {3.0f, 1.0f}, {-1.6f, 0}, true);
                AddSound(flame, "flame", 0.4f, true);
                flame->SetActive(false);
                ec->flameThrower = flame;
                // Sounds.
                ec->shootSound = AddSound(&root, "shotEnemy", 0.6f);
                ec->explosionSound = AddSound(&root, "explosion", look.boss ? 1.0f : 0.85f);
                ec->electricSound = AddSound(&root, "thunder", 0.45f);
                ec->hittedSound = AddSound(&root, "hit", 0.7f);
                if (look.boss) ec->bossSound = AddSound(&root, "quake", 0.9f);
                // What it fires and what it leaves.
                ec->hitTxtParticlesPrefab = &t->hitText;
                ec->bulletRbPrefab = &t->enemyBullet;
                ec->gaubizaPrefab = &t->gaubiza;
                ec->energyPrefab = &t->energy;
                ec->healDropPrefab = &t->heal;
                ec->coinPrefab = &t->coinDrop;
                ec->gemsPrefab = &t->gems;
                ec->partsPrefab = &t->parts;
            }};
}

// The howitzer strike: a target ring on the ground and a falling shell, then a blast that sets the spot on
// fire for a moment.
Template MakeGaubiza() {
    return {"GaubizaStrike", [](GameObject& root) {
                eng::Scene& s = root.scene();
                auto* g = root.AddComponent<GaubizaController>();
                // The ring lies on the ground under the tracks; the cross floats over whatever stands there.
                GameObject* marker = s.Create("Marker", &root);
                marker->SetLocalPosition({0, -0.45f, 0});
                auto* ring = AddSprite(marker, "fx_ring", kBackOrder + 30);
                ring->size = {3.2f, 1.3f};
                ring->color = Color::Rgb(0xff3a2a, 0.9f);
                auto* pulse = marker->AddComponent<eng::Animator>();
                eng::AnimClip beat;
                beat.loop = true;
                beat.keys = {
                    {0, {0, 0, 0}, 0, {1, 1}}, {0.18f, {0, 0, 0}, 0, {1.18f, 1.18f}}, {0.36f, {0, 0, 0}, 0, {1, 1}}};
                pulse->clips["animation=1"] = beat;
                pulse->SetInteger("animation", 1);
                GameObject* cross = s.Create("Cross", marker);
                cross->SetLocalPosition({0, 0.45f, 0});
                auto* cr = AddSprite(cross, "crosshair", kFxOrder - 5);
                cr->size = {1.1f, 1.1f};
                cr->color = Color::Rgb(0xff5a3a, 0.85f);
                g->marker = marker;
                GameObject* shell = s.Create("Shell", &root);
                shell->SetEuler({0, 0, -90});
                auto* sr = AddSprite(shell, "bullet_enemy", kFxOrder + 10);
                sr->size = {0.9f, 0.38f};
                g->shell = shell;
                GameObject* area = s.Create("StrikeArea", &root);
                area->tag = "DmgZone";
                AddBox(area, {2.2f, 1.2f}, {}, true);
                area->SetActive(false);
                g->strikeArea = area;
                GameObject* scorch = s.Create("Scorch", &root);
                auto* sc = AddSprite(scorch, "scorch", kBackOrder + 25);
                sc->size = {2.6f, 1.3f};
                sc->color = Color::Rgb(0xffffff, 0.9f);
                scorch->SetActive(false);
                g->scorch = scorch;
                auto* blast = AddEffect(s, &root, "Blast", {});
                Explosion(blast);
                blast->order = kFxOrder;
                blast->burst = 40;
                blast->startSize = 0.9f;
                blast->endSize = 2.6f;
                blast->maxParticles = 80;
                Burst(s, &blast->gameObject(), "Shock", "fx_ring", Color::Rgb(0xffe0a0, 0.9f), Color::Rgb(0xff8040, 0),
                      1, 0, 0.35f, 0.5f, 3.6f);
                g->blastParticles = blast;
                auto* dirt = Burst(s, &root, "Dirt", "fx_debris", Color::Rgb(0x7a6448), Color::Rgb(0x4a3a28, 0), 14, 6,
                                   0.8f, 0.3f, 0.2f);
                dirt->gravity = {0, -14};
                dirt->direction = 90;
                dirt->spread = 120;
                g->debrisParticles = dirt;
                g->whistleSound = AddSound(&root, "shotEnemy", 0.3f);
                g->blastSound = AddSound(&root, "mine", 0.8f);
            }};
}

// ---- Ability looks ---------------------------------------------------------------------------------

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
void LaunchSound(eng::Scene& s, GameObject* root, const char* clip, float volume, float pitch) {
    GameObject* o = s.Create("Launch", root);
    auto* a = AddSound(o, clip, volume);
    a->pitch = pitch;
    a->playOnAwake = true;
}

// The fireball and the meteor: a glowing body dragging fire, which bursts on the first enemy it touches.
Template MakeAbilityProjectile(const char* name, const char* tag, bool meteor) {
    return {name, [tag, meteor](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = tag;
                auto* r = AddSprite(&root, meteor ? "fx_debris" : "fx_dot", kFxOrder);
                r->size = meteor ? Vec2{1.0f, 1.0f} : Vec2{1.1f, 1.1f};
                r->color = meteor ? Color::Rgb(0x8a5a3a) : Color::Rgb(0xffd060);
                auto* rb = root.AddComponent<eng::RigidBody2D>();
                rb->isKinematic = true;
                AddBox(&root, {0.8f, 0.8f}, {}, true);
                auto* fb = root.AddComponent<FireBall>();
                fb->trailParticles = Trail(s, &root, "fx_flame", Color::Rgb(0xfff0a0), Color::Rgb(0xc02810, 0),
                                           meteor ? 40.0f : 55.0f, meteor ? 0.5f : 0.35f, meteor ? 0.9f : 0.8f, 0.2f);
                if (meteor)
                    Trail(s, &fb->trailParticles->gameObject(), "fx_smoke", Color::Rgb(0x3a3430, 0.7f),
                          Color::Rgb(0x6a6460, 0), 14, 0.9f, 0.5f, 1.3f);
                auto* boom = AddEffect(s, &root, "Burst", {});
                Explosion(boom);
                boom->order = kFxOrder + 5;
                if (meteor) {
                    auto* rocks = Burst(s, &boom->gameObject(), "Rocks", "fx_debris", Color::Rgb(0x7a5a40),
                                        Color::Rgb(0x3a2a20, 0), 12, 6, 0.8f, 0.35f, 0.2f);
                    rocks->gravity = {0, -14};
                    rocks->direction = 90;
                    rocks->spread = 140;
                } else {
                    Burst(s, &boom->gameObject(), "Shock", "fx_ring", Color::Rgb(0xffe0a0, 0.9f),
                          Color::Rgb(0xff6020, 0), 1, 0, 0.35f, 0.6f, 3.2f);
                }
                fb->hitParticles = boom;
                fb->hitSound = AddSound(&root, meteor ? "smallExplosion" : "explosion", meteor ? 0.7f : 0.8f);
                if (meteor) LaunchSound(s, &root, "shotEnemy", 0.3f, 0.5f);
                else LaunchSound(s, &root, "shot", 0.6f, 0.6f);
            }};
}

// Adds to a shell template: a tracer for the rifle, a burning shell for the fire-shell abilities.
Template Dress(Template base, bool fire) {
    return {base.name, [build = base.build, fire](GameObject& root) {
                build(root);
                eng::Scene& s = root.scene();
                auto* r = root.GetComponent<eng::SpriteRenderer>();
                if (fire) {
                    r->size = {0.62f, 0.3f};
                    r->color = Color::Rgb(0xff9a40);
                    Trail(s, &root, "fx_flame", Color::Rgb(0xffe080), Color::Rgb(0xd03010, 0), 40, 0.3f, 0.45f, 0.1f);
                } else {
                    r->size = {0.42f, 0.13f};
                    r->color = Color::Rgb(0xfff27a);
                    LaunchSound(s, &root, "shot", 0.22f, 1.8f);
                }
            }};
}

Templates& GetTemplates() {
    static std::unique_ptr<Templates> t;
    if (t) return *t;
    t = std::make_unique<Templates>();
    for (int b = 0; b < kBiomeCount; ++b) {
        std::string bn = kBiomeNames[b];
        t->envi[static_cast<size_t>(b)] = {"Envi_" + bn, [bn](GameObject& root) {
                                               eng::Scene& s = root.scene();
                                               root.tag = "Envi";
                                               AddBox(&root, {1.1f, 0.9f}, {0, -0.15f});
                                               // Three alternative looks; one is switched on at creation.
                                               for (int i = 0; i < 3; ++i) {
                                                   GameObject* look = s.Create("Look" + std::to_string(i), &root);
                                                   AddSprite(look, "envi_" + bn + "_" + std::to_string(i), 5, true);
                                                   look->SetActive(false);
                                               }
                                               root.AddComponent<EnviChildActivator>();
                                           }};
        t->limitsUp[static_cast<size_t>(b)] = {"LimitsUp_" + bn, [bn](GameObject& root) {
                                                   eng::Scene& s = root.scene();
                                                   GameObject* art = s.Create("Art", &root);
                                                   art->SetLocalPosition({0, kFieldTop + 1.4f, 0});
                                                   auto* r = AddSprite(art, "border_up_" + bn, kBackOrder + 40);
                                                   r->size = {52.02f, 3.4f};
                                                   GameObject* wall = s.Create("Wall", &root);
                                                   AddBox(wall, {52, 6}, {0, kFieldTop + 3});
                                               }};
        t->limitsDown[static_cast<size_t>(b)] = {"LimitsDown_" + bn, [bn](GameObject& root) {
                                                     eng::Scene& s = root.scene();
                                                     GameObject* art = s.Create("Art", &root);
                                                     art->SetLocalPosition({0, kFieldBottom - 1.9f, 0});
                                                     auto* r = AddSprite(art, "border_down_" + bn, 600);
                                                     r->size = {52.02f, 4.4f};
                                                     GameObject* wall = s.Create("Wall", &root);
                                                     AddBox(wall, {52, 6}, {0, kFieldBottom - 3});
                                                 }};
    }
    // Enemy sets: a plain gun, a three-shell volley and a flame thrower; towers shell the player with a
    // howitzer, the second one with volleys too. Bosses start plain: their pattern draw arms them.
    for (int k = 0; k < 5; ++k) {
        std::string sn = kSetNames[k];
        for (int i = 0; i < 3; ++i)
            t->enemies[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                MakeEnemy(t.get(), "Enemy_" + sn + "_" + std::to_string(i),
                          {.sprite = "enemy_" + sn + "_" + std::to_string(i),
                           .artKind = i,
                           .multiShoot = i == 1,
                           .flameMaker = i == 2});
        for (int i = 0; i < 2; ++i)
            t->towers[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                MakeEnemy(t.get(), "Tower_" + sn + "_" + std::to_string(i),
                          {.sprite = "tower_" + sn + "_" + std::to_string(i),
                           .artKind = 3 + i,
                           .tower = true,
                           .multiShoot = i == 1,
                           .gaubiza = true});
        t->bosses[static_cast<size_t>(k)] =
            MakeEnemy(t.get(), "Boss_" + sn, {.sprite = "boss_" + sn, .artKind = 5, .boss = true});
    }
    t->gaubiza = MakeGaubiza();
    t->mine = {"Mine", [](GameObject& root) {
                   root.tag = "Mine";
                   AddSprite(&root, "mine_forest", 2);
                   AddBox(&root, {0.8f, 0.45f}, {}, true);
                   auto* mc = root.AddComponent<MineController>();
                   for (auto* bn : kBiomeNames) mc->sprites.push_back(Sprites::Get(std::string("mine_") + bn));
               }};
    t->coin = {"CoinsHolder", [](GameObject& root) {
                   eng::Scene& s = root.scene();
                   // One, two or three coins in a row; one arrangement is switched on at creation.
                   for (int n = 1; n <= 3; ++n) {
                       GameObject* group = s.Create("Coins" + std::to_string(n), &root);
                       for (int i = 0; i < n; ++i) {
                           GameObject* c = s.Create("Coin", group);
                           c->SetLocalPosition({(static_cast<float>(i) - (n - 1) * 0.5f) * 0.9f, 0, 0});
                           BuildPickup(*c, "coin", "coin", {0.7f, 0.7f}, Color::Rgb(0xffe070), "coin", false);
                       }
                       group->SetActive(false);
                   }
                   root.AddComponent<CoinsHolder>();
               }};
    t->heal = MakePickup("Heal", "heal", "heal", {0.8f, 0.8f}, Color::Rgb(0x70ff80), nullptr, true);
    t->extraHeal = MakePickup("ExtraHeal", "ExtraHeal", "heal_big", {1.2f, 1.2f}, Color::Rgb(0x70ff80), nullptr, false);
    t->coinDrop = MakePickup("Coin", "coin", "coin", {0.7f, 0.7f}, Color::Rgb(0xffe070), "coin", true);
    t->gems = MakePickup("Gems", "gems", "gem", {0.7f, 0.7f}, Color::Rgb(0x7af0ff), "gem", true);
    t->parts = MakePickup("Parts", "parts", "part", {0.7f, 0.7f}, Color::Rgb(0xd0d8e0), "part", true);
    t->energy = MakePickup("Energy", "energy", "energy", {0.7f, 0.7f}, Color::Rgb(0x60b8ff), "energy", true);
    t->barrier = {"Barrier", [](GameObject& root) {
                      auto* r = AddSprite(&root, "barrier", 3);
                      r->size = {1.5f, kFieldTop - kFieldBottom + 1.0f};
                      root.transform.localPosition.y = 0;
                      AddBox(&root, {1.2f, 12}, {0, 0});
                  }};
    auto floating = [](const char* name, Color c) {
        return Template{name, [c](GameObject& root) {
                            auto* ft = root.AddComponent<eng::FloatingText>();
                            ft->color = c;
                            root.AddComponent<eng::WorldText>();
                        }};
    };
    t->hitText = floating("HitText", Color::Rgb(0xff5a3c));
    t->healText = floating("HealText", Color::Rgb(0x5cff6a));
    // A shell: it flies, shows its hit (sparks and a bang, or a glancing whine) and goes.
    auto shell = [](const char* name, const char* sprite, const char* tag, const char* targetTag, bool rifle) {
        return Template{name, [sprite, tag, targetTag, rifle](GameObject& root) {
                            eng::Scene& s = root.scene();
                            root.tag = tag;
                            AddSprite(&root, sprite, 20);
                            auto* rb = root.AddComponent<eng::RigidBody2D>();
                            rb->isKinematic = true;
                            AddBox(&root, {0.5f, 0.22f}, {}, true);
                            auto* bullet = root.AddComponent<BulletController>();
                            bullet->targetTag = targetTag;
                            bullet->rifleBullet = rifle;
                            bool enemy = std::string(targetTag) == "Player";
                            bullet->hitParticles = AddEffect(s, &root, "HitSparks", {0.25f, 0, 0});
                            Sparks(bullet->hitParticles, enemy ? Color::Rgb(0xff7a50) : Color::Rgb(0xfff0a0));
                            auto* flash = AddEffect(s, &bullet->hitParticles->gameObject(), "HitFlash", {});
                            flash->sprite = Sprites::Get("fx_smoke");
                            flash->burst = 5;
                            flash->speed = 0.8f;
                            flash->lifetime = 0.3f;
                            flash->startSize = 0.5f;
                            flash->endSize = 1.1f;
                            flash->startColor = Color::Rgb(0xffd070);
                            flash->endColor = Color::Rgb(0x604030, 0);
                            flash->order = 299;
                            bullet->missedParticles = AddEffect(s, &root, "Glance", {0.25f, 0, 0});
                            Sparks(bullet->missedParticles, Color::Rgb(0xd8e8ff));
                            bullet->missedParticles->burst = 8;
                            bullet->missedParticles->direction = 120;
                            bullet->missedParticles->spread = 70;
                            bullet->missedParticles->speed = 7;
                            bullet->hitSound = AddSound(&root, "hit", 0.6f);
                            bullet->rikoshetSound = AddSound(&root, "ricochet", 0.7f);
                            // One shell picture serves every tank, and one every biome.
                            bullet->bulletPlayerSprites.assign(kTankCount, Sprites::Get("bullet_player"));
                            bullet->bulletEnemySprites.assign(kBiomeCount, Sprites::Get("bullet_enemy"));
                        }};
    };
    t->bullet = shell("Bullet", "bullet_player", "PlayerBullet", "Enemy", false);
    t->extraBullet = Dress(shell("ExtraBullet", "bullet_player", "PlayerBullet", "Enemy", false), true);
    t->rifle = Dress(shell("RiffleBullet", "bullet_player", "Riffle", "Enemy", true), false);
    t->fireBall = MakeAbilityProjectile("FireBall", "FireBall", false);
    t->meteor = MakeAbilityProjectile("Meteor", "Meteor", true);
    t->enemyBullet = shell("EnemyBullet", "bullet_enemy", "EnemyBullet", "Player", false);
    return *t;
}

// ---- The world -------------------------------------------------------------------------------------

void BuildBackgrounds(eng::Scene& s, GameObject* holder, GameObject* cam) {
    for (int b = 0; b < kBiomeCount; ++b) {
        std::string bn = kBiomeNames[b];
        GameObject* bg = s.Create("Bg_" + bn, holder);
        bg->SetActive(false);
        // Sky, fixed to the camera.
        GameObject* sky = s.Create("Sky", bg);
        auto* skyR = AddSprite(sky, "bg_sky_" + bn, kBackOrder);
        skyR->size = {60, 20};
        auto* skyP = sky->AddComponent<Parallax>();
        skyP->cameraObj = cam;
        skyP->factor = 0;
        skyP->tileWidth = 60;
        skyP->y = 3;
        skyP->tiles = {sky};
        // Distant layer, slow.
        GameObject* far = s.Create("Far", bg);
        auto* farP = far->AddComponent<Parallax>();
        farP->cameraObj = cam;
        farP->factor = 0.25f;
        farP->tileWidth = 40;
        farP->y = kFieldTop + 3.2f;
        for (int i = 0; i < 3; ++i) {
            GameObject* tile = s.Create("FarTile", far);
            auto* r = AddSprite(tile, "bg_far_" + bn, kBackOrder + 10);
            r->size = {40.02f, 10};
            farP->tiles.push_back(tile);
        }
        // The ground the tanks drive on: world-fixed tiles along the whole battle.
        for (float x = -40; x < 1120; x += 25) {
            GameObject* g = s.Create("Ground", bg);
            g->SetPosition({x, -1.6f, 0});
            auto* r = AddSprite(g, "ground_" + bn, kBackOrder + 20);
            r->size = {25.02f, 14};
        }
    }
}

GameObject* BuildTankBody(eng::Scene& s, GameObject* holder, int i) {
    std::string n = std::to_string(i);
    GameObject* body = s.Create("Tank" + n, holder);
    body->SetActive(false);
    auto* r = AddSprite(body, "tank_body_" + n, 10, true);
    Vec2 size = r->WorldSizeOf();
    auto* anim = body->AddComponent<eng::Animator>();
    eng::AnimClip drive;
    drive.loop = true;
    drive.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.08f, {0, 0.04f, 0}, 0.4f, {1, 1}}, {0.16f, {0, 0, 0}, 0, {1, 1}}};
    anim->clips["animation=1"] = drive;
    // 0 bullet spawn, 1 muzzle flash, 2 ability spawn, 3 turret; placed where the art puts ring and barrel.
    const TankArtLayout lay = GetTankArtLayout(i);
    const Vec3 muzzle{lay.turretMount.x + lay.muzzle.x, lay.turretMount.y + lay.muzzle.y, 0};
    GameObject* born = s.Create("BulletBornPos", body);
    born->SetLocalPosition(muzzle);
    auto* flash = AddEffect(s, body, "MuzzleFlash", muzzle);
    // The flash: a bright tongue of fire along the shot, sparks, and a puff of smoke after it.
    flash->sprite = Sprites::Get("fx_muzzle");
    flash->burst = 3;
    flash->speed = 1.2f;
    flash->speedJitter = 0.5f;
    flash->lifetime = 0.12f;
    flash->lifetimeJitter = 0.03f;
    flash->startSize = 0.9f;
    flash->endSize = 0.5f;
    flash->startColor = Color::Rgb(0xfff0b0);
    flash->endColor = Color::Rgb(0xff8020, 0);
    flash->direction = 0;
    flash->spread = 10;
    flash->order = 305;
    Sparks(AddEffect(s, &flash->gameObject(), "Sparks", {}), Color::Rgb(0xffd070));
    auto* puff = AddEffect(s, &flash->gameObject(), "Smoke", {0.2f, 0, 0});
    puff->sprite = Sprites::Get("fx_smoke");
    puff->burst = 4;
    puff->speed = 0.9f;
    puff->lifetime = 0.6f;
    puff->startSize = 0.35f;
    puff->endSize = 1.0f;
    puff->startColor = Color::Rgb(0xd8d0c0, 0.6f);
    puff->endColor = Color::Rgb(0x807870, 0);
    puff->direction = 60;
    puff->spread = 60;
    puff->order = 290;
    GameObject* ability = s.Create("AbilityShootPos", body);
    ability->SetLocalPosition({lay.turretMount.x, lay.turretMount.y + size.y * 0.5f, 0});
    GameObject* turret = s.Create("Turret", body);
    turret->SetLocalPosition({lay.turretMount.x, lay.turretMount.y, 0});
    AddSprite(turret, "tank_turret_" + n, 11, true);
    auto* recoil = turret->AddComponent<eng::Animator>();
    eng::AnimClip kick;
    kick.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.05f, {-0.18f, 0, 0}, 0, {1, 1}}, {0.25f, {0, 0, 0}, 0, {1, 1}}};
    recoil->clips["trigger:Shoot"] = kick;
    recoil->clips["trigger:go"] = kick;  // the player's shot
    return body;
}

// ---- The HUD ---------------------------------------------------------------------------------------

struct Hud {
    GameObject* canvas;
    eng::Image *hpFill, *energyFill, *progressFill, *shootFill, *abilityFill, *abilityIcon;
    eng::Text* hpTxt;
    eng::Button *shoot, *ability, *pause;
    eng::VirtualJoystick* stick;
    GameObject *demoStick, *tutorialMove, *tutorialAbility, *moveNextArrow;
    GameObject *pops, *skillCanvas;
};

GameObject* Panel(eng::Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                  const char* sprite = "ui_panel") {
    GameObject* o = eng::UIBuild::Element(s, parent, name, anchor, pos, size);
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get(sprite), c);
    im->sliced = true;
    return o;
}

// A bar: a dark back, a coloured fill from the left, an icon, a label.
eng::Image* Bar(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float width, Color fillColor,
                const char* icon, eng::Text** label) {
    GameObject* back = Panel(s, parent, name, {0, 1}, pos, {width, 44}, Color::Rgb(0x10151c, 0.75f), "ui_bar");
    back->GetComponent<eng::RectTransform>()->pivot = {0, 1};
    GameObject* fill = eng::UIBuild::Stretch(s, back, "Fill");
    auto* frt = fill->GetComponent<eng::RectTransform>();
    frt->sizeDelta = {-10, -10};
    auto* fi = eng::UIBuild::AddImage(fill, Sprites::Get("ui_bar"), fillColor);
    fi->fillMethod = eng::FillMethod::Horizontal;
    GameObject* ic = eng::UIBuild::Element(s, back, "Icon", {0, 0.5f}, {-8, 0}, {64, 64});
    eng::UIBuild::AddImage(ic, Sprites::Get(icon));
    if (label) {
        GameObject* t = eng::UIBuild::Stretch(s, back, "Label");
        *label = eng::UIBuild::AddText(t, "", 32, Color::White());
    }
    return fi;
}

eng::Button* RoundButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float size, Color c,
                         const char* icon, eng::Image** fillOut, eng::Image** iconOut) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {1, 0}, pos, {size, size});
    eng::UIBuild::AddImage(o, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.55f), true);
    auto* btn = o->AddComponent<eng::Button>();
    GameObject* fill = eng::UIBuild::Stretch(s, o, "Fill");
    fill->GetComponent<eng::RectTransform>()->sizeDelta = {-14, -14};
    auto* fi = eng::UIBuild::AddImage(fill, Sprites::Get("ui_circle"), c);
    fi->fillMethod = eng::FillMethod::Radial360;
    if (fillOut) *fillOut = fi;
    GameObject* ring = eng::UIBuild::Stretch(s, o, "Ring");
    eng::UIBuild::AddImage(ring, Sprites::Get("ui_ring"), Color::Rgb(0xffffff, 0.85f));
    GameObject* ic = eng::UIBuild::Element(s, o, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
    auto* im = eng::UIBuild::AddImage(ic, Sprites::Get(icon));
    im->preserveAspect = true;
    if (iconOut) *iconOut = im;
    return btn;
}

// A pop-up: a dimmed backdrop that catches every tap, a panel, a header band with the title. Its content
// goes on the child "Panel".
GameObject* PopUp(eng::Scene& s, GameObject* canvas, const char* name, const char* title, Vec2 size = {900, 620},
                  eng::Text** titleOut = nullptr) {
    GameObject* root = eng::UIBuild::Stretch(s, canvas, name);
    eng::UIBuild::AddImage(root, eng::kNoSprite, Color::Black(0.6f), true);
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, size, Color::Rgb(0x22303e, 0.98f));
    GameObject* band = Panel(s, panel, "Header", {0.5f, 1}, {0, -14}, {size.x - 28, 104}, Color::Rgb(0x31465a));
    band->GetComponent<eng::RectTransform>()->pivot = {0.5f, 1};
    GameObject* t = eng::UIBuild::Stretch(s, band, "Title");
    auto* tt = eng::UIBuild::AddText(t, title, 66, Color::Rgb(0xffd75a));
    if (titleOut) *titleOut = tt;
    root->SetActive(false);
    return root;
}

Hud BuildHud(eng::Scene& s) {
    Hud h{};
    using eng::UIBuild;
    h.canvas = UIBuild::Canvas(s, "MainCanvas", 10);
    GameObject* c = h.canvas;
    // Status, top left: health and energy.
    h.hpFill = Bar(s, c, "HpBar", {60, -34}, 460, Color::Rgb(0x4cd04a), "icon_heart", &h.hpTxt);
    h.energyFill = Bar(s, c, "EnergyBar", {60, -92}, 360, Color::Rgb(0x3aa8ff), "icon_energy", nullptr);
    // Stage progress, top centre.
    GameObject* prog = Panel(s, c, "Progress", {0.5f, 1}, {0, -40}, {520, 30}, Color::Rgb(0x10151c, 0.7f), "ui_bar");
    GameObject* pf = UIBuild::Stretch(s, prog, "Fill");
    pf->GetComponent<eng::RectTransform>()->sizeDelta = {-8, -8};
    h.progressFill = UIBuild::AddImage(pf, Sprites::Get("ui_bar"), Color::Rgb(0xffc23a));
    h.progressFill->fillMethod = eng::FillMethod::Horizontal;
    GameObject* flag = UIBuild::Element(s, prog, "Boss", {1, 0.5f}, {30, 0}, {64, 64});
    UIBuild::AddImage(flag, Sprites::Get("icon_shoot"), Color::Rgb(0xff6050));
    // Pause, top right.
    GameObject* pause = UIBuild::Element(s, c, "PauseBtn", {1, 1}, {-80, -70}, {110, 110});
    UIBuild::AddImage(pause, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.55f), true);
    h.pause = pause->AddComponent<eng::Button>();
    h.pause->key = eng::Key::Escape;
    GameObject* pi = UIBuild::Element(s, pause, "Icon", {0.5f, 0.5f}, {0, 0}, {60, 60});
    UIBuild::AddImage(pi, Sprites::Get("icon_pause"));
    // The drive stick: the left part of the screen is its zone.
    GameObject* zone = UIBuild::Element(s, c, "StickZone", {0, 0}, {0, 0}, {760, 700}, {0, 0});
    h.stick = zone->AddComponent<eng::VirtualJoystick>();
    h.stick->restCenter = {-150, -130};
    GameObject* base = UIBuild::Element(s, zone, "Base", {0.5f, 0.5f}, {0, 0}, {300, 300});
    UIBuild::AddImage(base, Sprites::Get("ui_joy_base"), Color::Rgb(0xffffff, 0.6f));
    GameObject* knob = UIBuild::Element(s, zone, "Knob", {0.5f, 0.5f}, {0, 0}, {150, 150});
    UIBuild::AddImage(knob, Sprites::Get("ui_joy_knob"));
    h.stick->base = base;
    h.stick->knob = knob;
    // Fire and ability, bottom right.
    h.shoot = RoundButton(s, c, "ShootBtn", {-190, 190}, 260, Color::Rgb(0xff8a2a, 0.9f), "icon_shoot", &h.shootFill,
                          nullptr);
    h.shoot->key = eng::Key::Space;
    h.shoot->padButton = 0;
    h.ability = RoundButton(s, c, "AbilityBtn", {-420, 120}, 190, Color::Rgb(0x3ac0ff, 0.9f), "icon_ability_0",
                            &h.abilityFill, &h.abilityIcon);
    h.ability->key = eng::Key::E;
    h.ability->padButton = 1;
    // Hints of the first battle: the animated stick and the ability hand.
    h.demoStick = UIBuild::Element(s, c, "DemoJoystick", {0, 0}, {560, 300}, {190, 190});
    UIBuild::AddImage(h.demoStick, Sprites::Get("demo_stick"));
    auto* bob = h.demoStick->AddComponent<eng::Animator>();
    eng::AnimClip sway;
    sway.loop = true;
    sway.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.6f, {0, 0, 0}, 0, {1.08f, 1.08f}}, {1.2f, {0, 0, 0}, 0, {1, 1}}};
    bob->clips["animation=1"] = sway;
    bob->SetInteger("animation", 1);
    h.tutorialMove = UIBuild::Element(s, h.demoStick, "TutorialMove", {0.5f, 1}, {0, 50}, {560, 70});
    UIBuild::AddText(h.tutorialMove, "Drag to drive your tank", 40, Color::Rgb(0xfff2b0));
    h.tutorialMove->SetActive(false);
    h.tutorialAbility = UIBuild::Element(s, c, "TutorialAbility", {1, 0}, {-420, 330}, {420, 190});
    GameObject* hand = UIBuild::Element(s, h.tutorialAbility, "Hand", {0.5f, 0}, {60, 40}, {120, 120});
    UIBuild::AddImage(hand, Sprites::Get("hand"));
    auto* tap = hand->AddComponent<eng::Animator>();
    eng::AnimClip poke;
    poke.loop = true;
    poke.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.4f, {0, -0.0f, 0}, 0, {0.9f, 0.9f}}, {0.8f, {0, 0, 0}, 0, {1, 1}}};
    tap->clips["animation=1"] = poke;
    tap->SetInteger("animation", 1);
    GameObject* tt = UIBuild::Element(s, h.tutorialAbility, "Text", {0.5f, 1}, {0, -20}, {420, 60});
    UIBuild::AddText(tt, "Tap for your ability", 36, Color::Rgb(0xfff2b0));
    h.tutorialAbility->SetActive(false);
    // The arrow that urges the player on.
    h.moveNextArrow = UIBuild::Element(s, c, "MoveNextArrow", {1, 0.5f}, {-180, 60}, {200, 125});
    UIBuild::AddImage(h.moveNextArrow, Sprites::Get("arrow_right"));
    auto* pulse = h.moveNextArrow->AddComponent<eng::Animator>();
    eng::AnimClip beat;
    beat.loop = true;
    beat.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.25f, {0, 0, 0}, 0, {1.18f, 1.12f}}, {0.7f, {0, 0, 0}, 0, {1, 1}}};
    pulse->clips["animation=1"] = beat;
    pulse->SetInteger("animation", 1);
    h.moveNextArrow->SetActive(false);
    // Pop-ups, above the HUD.
    // The end of battle pop-ups (BuildEndPopUps) join after the skill choice, so they draw over it.
    h.pops = UIBuild::Canvas(s, "PopUps", 20);
    h.skillCanvas = PopUp(s, h.pops, "SkillCanvas", "Choose a skill");
    return h;
}

// ---- The end of a battle: continue, finish, pause ---------------------------------------------------

const char kPlay[] = "\xE2\x96\xB6";  // the play triangle of the video buttons

eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, const std::string& text,
                 float fontSize, Color c, eng::TextAlign align = eng::TextAlign::Center) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    return eng::UIBuild::AddText(o, text, fontSize, c, align);
}

eng::Image* Icon(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float size, const char* sprite) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, {size, size});
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get(sprite));
    im->preserveAspect = true;
    return im;
}

// A big pressable button calling `method` of the battle; its content goes on the returned object, whose
// centre sits on the button's face (above the lip).
GameObject* BigButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c,
                      BattleController* bc, const char* method, eng::Button** out = nullptr) {
    GameObject* o = eng::UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    auto* im = eng::UIBuild::AddImage(o, Sprites::Get("ui_button"), c, true);
    im->sliced = true;
    auto* b = o->AddComponent<eng::Button>();
    if (method) b->onClick.push_back({bc, method, {}});
    if (out) *out = b;
    GameObject* face = eng::UIBuild::Stretch(s, o, "Face");
    auto* rt = face->GetComponent<eng::RectTransform>();
    rt->sizeDelta = {0, -size.y * 0.1f};
    rt->anchoredPosition = {0, size.y * 0.05f};
    return face;
}

// A rewarded-video button: the click sound through the battle, the video through the ad button.
GameObject* VideoButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c,
                        BattleController* bc, const char* placement) {
    GameObject* face = BigButton(s, parent, name, pos, size, c, bc, "PlayClickSound");
    auto* ads = face->parent()->AddComponent<RewardedAdsButton>();
    ads->myPlacementId = placement;
    ads->battleController = bc;
    return face;
}

// One loot column: the icon over the number.
eng::Text* LootColumn(eng::Scene& s, GameObject* card, const char* name, float x, const char* icon, Color c) {
    Icon(s, card, name, {x, 8}, 96, icon);
    return Label(s, card, name, {x, -92}, {160, 70}, "0", 60, c);
}

void BuildEndPopUps(eng::Scene& s, GameObject* pops, BattleController* bc, eng::Button* pauseBtn) {
    const Color white = Color::White(), grey = Color::Rgb(0xc8d4e0), gold = Color::Rgb(0xffd75a);
    const Color green = Color::Rgb(0x43b84a), blue = Color::Rgb(0x3c8cf0), orange = Color::Rgb(0xf09a2a),
                red = Color::Rgb(0xd8453a);

    // Continue: the countdown, then one revival for gems or for a video.
    GameObject* cont = PopUp(s, pops, "ContinuePopUp", "Continue?", {980, 700});
    GameObject* cp = cont->FindChild("Panel");
    Label(s, cp, "Lost", {0, 190}, {900, 60}, "Your tank was destroyed", 44, grey);
    GameObject* clock = eng::UIBuild::Element(s, cp, "Countdown", {0.5f, 0.5f}, {0, 40}, {210, 210});
    eng::UIBuild::AddImage(clock, Sprites::Get("ui_circle"), Color::Rgb(0x101820));
    GameObject* ring = eng::UIBuild::Stretch(s, clock, "Ring");
    eng::UIBuild::AddImage(ring, Sprites::Get("ui_ring"), gold);
    GameObject* num = eng::UIBuild::Stretch(s, clock, "Counter");
    bc->continueCounterTxt = eng::UIBuild::AddText(num, "9", 130, white);
    GameObject* gemsFace = BigButton(s, cp, "GemsContinueBtn", {-225, -175}, {420, 170}, green, bc, "UseGemsToContinue");
    Label(s, gemsFace, "Text", {0, 32}, {400, 60}, "Continue", 50, white);
    Icon(s, gemsFace, "Gem", {-36, -34}, 64, "icon_gem");
    Label(s, gemsFace, "Price", {46, -34}, {80, 60}, "5", 54, white, eng::TextAlign::Left);
    bc->continueGemsTxt = Label(s, cp, "GemsHave", {-225, -290}, {420, 44}, "", 34, grey);
    GameObject* videoFace = VideoButton(s, cp, "VideoContinueBtn", {225, -175}, {420, 170}, blue, bc, "Continue");
    Label(s, videoFace, "Text", {0, 32}, {400, 60}, "Continue", 50, white);
    Label(s, videoFace, "Video", {0, -34}, {400, 60}, std::string(kPlay) + " Watch video", 44, white);
    Label(s, cp, "Free", {225, -290}, {420, 44}, "Free", 34, grey);
    bc->continuePopUp = cont;

    // Finish: the stage reached and the loot, paid once or doubled after a video.
    GameObject* fin = PopUp(s, pops, "FinishPopUp", "Victory!", {1160, 860}, &bc->finishTitleTxt);
    GameObject* fp = fin->FindChild("Panel");
    Label(s, fp, "StageLabel", {-430, 232}, {200, 60}, "Stage", 46, grey, eng::TextAlign::Right);
    GameObject* bar = Panel(s, fp, "StageBar", {0.5f, 0.5f}, {20, 232}, {620, 54}, Color::Rgb(0x0f151c), "ui_bar");
    GameObject* barFill = eng::UIBuild::Stretch(s, bar, "Fill");
    barFill->GetComponent<eng::RectTransform>()->sizeDelta = {-12, -12};
    bc->finishLvlProgressfill = eng::UIBuild::AddImage(barFill, Sprites::Get("ui_bar"), Color::Rgb(0xffc23a));
    bc->finishLvlProgressfill->fillMethod = eng::FillMethod::Horizontal;
    bc->finishLvlProgressTxt = Label(s, fp, "StageTxt", {435, 232}, {200, 60}, "0/16", 50, white, eng::TextAlign::Left);
    struct Card {
        const char* name;
        float x;
        const char* title;
        Color back, titleColor;
    };
    const Card cards[2] = {{"Reward", -280, "Reward", Color::Rgb(0x2c3d4f), grey},
                           {"RewardX2", 280, "Reward x2", Color::Rgb(0x4a3a1e), gold}};
    eng::Text* loot[2][3]{};
    for (int i = 0; i < 2; ++i) {
        const Card& c = cards[i];
        GameObject* card = Panel(s, fp, c.name, {0.5f, 0.5f}, {c.x, -20}, {520, 340}, c.back);
        Label(s, card, "Title", {0, 122}, {480, 60}, c.title, 46, c.titleColor);
        Color n = i == 0 ? white : gold;
        loot[i][0] = LootColumn(s, card, "Coins", -160, "icon_coin", n);
        loot[i][1] = LootColumn(s, card, "Gems", 0, "icon_gem", n);
        loot[i][2] = LootColumn(s, card, "Parts", 160, "icon_part", n);
    }
    bc->finishCoinsTxt = loot[0][0], bc->finishGemsTxt = loot[0][1], bc->finishPartsTxt = loot[0][2];
    bc->finishCoinsX2Txt = loot[1][0], bc->finishGemsX2Txt = loot[1][1], bc->finishPartsX2Txt = loot[1][2];
    eng::Button* claim = nullptr;
    GameObject* claimFace = BigButton(s, fp, "ClaimBtn", {-280, -300}, {460, 150}, green, bc, "ClaimReward", &claim);
    claim->key = eng::Key::Enter;
    Label(s, claimFace, "Text", {0, 0}, {440, 80}, "Claim", 60, white);
    GameObject* x2Face = VideoButton(s, fp, "ClaimX2Btn", {280, -300}, {460, 150}, orange, bc, "ClaimX2");
    Label(s, x2Face, "Text", {0, 0}, {440, 80}, std::string(kPlay) + " Claim x2", 60, white);
    bc->finishPopUp = fin;

    // Pause: resume, or quit the battle with what it earned so far.
    GameObject* pause = PopUp(s, pops, "PausePopUp", "Paused", {760, 600});
    GameObject* pp = pause->FindChild("Panel");
    GameObject* resumeFace = BigButton(s, pp, "ResumeBtn", {0, 50}, {480, 150}, green, bc, "PauseGame");
    Label(s, resumeFace, "Text", {0, 0}, {460, 80}, std::string(kPlay) + " Resume", 60, white);
    GameObject* quitFace = BigButton(s, pp, "QuitBtn", {0, -125}, {480, 130}, red, bc, "QuitGame");
    Label(s, quitFace, "Text", {0, 0}, {460, 70}, "Quit battle", 52, white);
    Label(s, pp, "QuitNote", {0, -233}, {700, 44}, "Ends the battle with the loot collected so far", 32, grey);
    bc->PausePopUp = pause;
    pauseBtn->onClick.push_back({bc, "PauseGame", {}});
}

// ---- The level-up choice: three skill cards over the battle, and the chosen skill's banner ----------

struct SkillText {
    const char* name;   // the skill, as the pool and the dispatch name it
    const char* title;  // what the player reads
    const char* line1;
    const char* line2;
    unsigned tint;      // the card's colour: attack, defence, health, utility
};
constexpr unsigned kAttack = 0x8a3a2a, kDefence = 0x2a4f8a, kHealth = 0x2f7a3a, kUtility = 0x6a4a8a;
const SkillText kSkillTexts[] = {
    {"Shoot_Rate", "Rapid Fire", "Your gun reloads", "0.4 s faster", kAttack},
    {"Bullet_3", "Triple Shot", "Every shot fires", "two extra shells", kAttack},
    {"Speed", "Turbo", "Your tank drives", "faster", kUtility},
    {"Drop", "Treasure Hunter", "Enemies may drop", "an extra coin", kUtility},
    {"Vampire", "Vampire", "Every kill restores", "some health", kHealth},
    {"Ability_speed", "Quick Ability", "Your ability recharges", "3 s faster", kUtility},
    {"Crit", "Heavy Shells", "Your shells deal", "10% more damage", kAttack},
    {"Rikoshet", "Sloped Armour", "3 in 10 enemy shells", "bounce off", kDefence},
    {"MaxHp", "Tough Hull", "20% more max health,", "and a quick repair", kHealth},
    {"MineShield", "Mine Plating", "Mines can no longer", "hurt you", kDefence},
    {"FlameShield", "Fireproof", "Your tank can no", "longer catch fire", kDefence},
    {"Heal_20", "Repair Kit", "Restores a fifth", "of your health", kHealth},
    {"AddBullet", "Double Tap", "A second shell follows", "each shot, each weaker", kAttack},
    {"Shield", "Auto Shield", "A shield rises every", "10 to 20 s for 6 s", kDefence},
    {"BurnBullet", "Incendiary", "Your shells set enemies", "on fire far more often", kAttack},
    {"Taran", "Battering Ram", "Ramming costs you nothing", "and hits 20% harder", kAttack},
    {"ElectricBullet", "Shock Shells", "Hits add a jolt", "of lightning", kAttack},
    {"FireBullet", "Fire Shells", "Hits add a burst", "of flame", kAttack},
    {"Heal_30", "Big Repair", "Restores a third", "of your health", kHealth},
};
static_assert(sizeof kSkillTexts / sizeof kSkillTexts[0] == kSkillCount, "one text per skill");

// The pool is the skill controller's children, one card per skill in the pool's order; the controller sits
// right under the pop-up, which it hides after the pick. The banner of the chosen skill plays on the HUD.
void BuildSkillPopUp(eng::Scene& s, GameObject* popUp, GameObject* hud, BattleController* bc) {
    using eng::UIBuild;
    const Color white = Color::White(), grey = Color::Rgb(0xd4dce8), gold = Color::Rgb(0xffd75a);
    BattleLog::SetPendingSkills({});  // a new battle: no skills taken yet
    GameObject* panel = popUp->FindChild("Panel");
    panel->GetComponent<eng::RectTransform>()->sizeDelta = {1560, 820};
    GameObject* band = panel->FindChild("Header");
    band->GetComponent<eng::RectTransform>()->sizeDelta = {1532, 110};
    band->FindChild("Title")->GetComponent<eng::Text>()->text = "Level up!";
    Label(s, panel, "Hint", {0, 258}, {1400, 56}, "Choose a skill for the rest of this battle", 40, grey);

    GameObject* sc = UIBuild::Element(s, popUp, "SkillController", {0.5f, 0.5f}, {0, -75}, {1560, 560});
    auto* ctrl = sc->AddComponent<SkillController>();
    ctrl->battleController = bc;
    bc->skillController = ctrl;
    for (const SkillText& t : kSkillTexts) {
        GameObject* card = UIBuild::Element(s, sc, t.name, {0.5f, 0.5f}, {0, 0}, {470, 560});
        auto* im = UIBuild::AddImage(card, Sprites::Get("ui_button"), Color::Rgb(t.tint), true);
        im->sliced = true;
        auto* sb = card->AddComponent<SkillButton>();
        sb->skillController = ctrl;
        card->AddComponent<eng::Button>()->onClick.push_back({sb, "Pick", {}});
        GameObject* disc = UIBuild::Element(s, card, "Disc", {0.5f, 0.5f}, {0, 110}, {250, 250});
        UIBuild::AddImage(disc, Sprites::Get("ui_circle"), Color::Rgb(0x0e141c, 0.55f));
        GameObject* ring = UIBuild::Stretch(s, disc, "Ring");
        UIBuild::AddImage(ring, Sprites::Get("ui_ring"), Color::Rgb(0xffe9a0, 0.8f));
        Icon(s, disc, "Icon", {0, 0}, 200, (std::string("skill_") + t.name).c_str());
        Label(s, card, "Name", {0, -58}, {440, 70}, t.title, 52, gold);
        Label(s, card, "Line1", {0, -138}, {440, 50}, t.line1, 34, white);
        Label(s, card, "Line2", {0, -184}, {440, 50}, t.line2, 34, white);
        card->SetActive(false);
    }

    // The banner: the chosen skill's icon and name, popping in under the stage bar.
    GameObject* holder = UIBuild::Element(s, hud, "SkillDescriptionHolder", {0.5f, 1}, {0, -170}, {760, 150});
    auto* pop = holder->AddComponent<eng::Animator>();
    eng::AnimClip go;
    go.keys = {{0, {}, 0, {0.3f, 0.3f}}, {0.18f, {}, 0, {1.12f, 1.12f}}, {0.3f, {}, 0, {1, 1}}};
    pop->clips["trigger:go"] = go;
    for (const SkillText& t : kSkillTexts) {
        GameObject* d = Panel(s, holder, t.name, {0.5f, 0.5f}, {0, 0}, {760, 150}, Color::Rgb(t.tint, 0.92f));
        GameObject* ic = UIBuild::Element(s, d, "Icon", {0, 0.5f}, {90, 0}, {120, 120});
        UIBuild::AddImage(ic, Sprites::Get(std::string("skill_") + t.name))->preserveAspect = true;
        Label(s, d, "Name", {60, 26}, {560, 60}, t.title, 50, gold);
        Label(s, d, "Line", {60, -32}, {600, 46}, std::string(t.line1) + " " + t.line2, 30, white);
        d->SetActive(false);
    }
    ctrl->SkillDescriptionHolder = holder;
    ctrl->SkillDescriptionHolderAnimator = pop;

    // The level-up burst on the tank: runes swirling up and a ring of light, with a rising chime.
    GameObject* tank = &bc->gameObject();
    bc->runeParticles = AddEffect(s, tank, "RuneParticles", {0, 0.2f, 0});
    eng::ParticleEffect* r = bc->runeParticles;
    r->sprite = Sprites::Get("fx_rune");
    r->burst = 22;
    r->speed = 2.6f;
    r->speedJitter = 1.2f;
    r->direction = 90;
    r->spread = 120;
    r->gravity = {0, 1.5f};
    r->lifetime = 1.1f;
    r->lifetimeJitter = 0.3f;
    r->emitRadius = 1.2f;
    r->startSize = 0.55f;
    r->endSize = 0.2f;
    r->startColor = Color::Rgb(0x9fe8ff);
    r->endColor = Color::Rgb(0xffe27a, 0);
    r->order = 330;
    r->maxParticles = 48;
    auto* ringFx = AddEffect(s, &r->gameObject(), "Ring", {});
    ringFx->sprite = Sprites::Get("fx_ring");
    ringFx->burst = 1;
    ringFx->speed = 0;
    ringFx->speedJitter = 0;
    ringFx->lifetime = 0.6f;
    ringFx->lifetimeJitter = 0;
    ringFx->startSize = 1.0f;
    ringFx->endSize = 5.0f;
    ringFx->startColor = Color::Rgb(0xbff0ff, 0.9f);
    ringFx->endColor = Color::Rgb(0x7fd0ff, 0);
    ringFx->order = 329;
    bc->runeSound = AddSound(&r->gameObject(), "levelUp", 0.9f);
}

// The effects, objects and sounds of the twelve abilities, on the tank, the camera and the field.
void BuildAbilityLooks(eng::Scene& s, BattleController* bc, GameObject* tank, GameObject* holder, GameObject* camObj,
                       GameObject* audio) {
    Templates& t = GetTemplates();
    bc->fireBallPrefab = &t.fireBall;
    bc->meteorPrefab = &t.meteor;
    bc->thunderSound = AddSound(audio, "thunder");

    // Rifle bursts: a rattle of sparks and smoke at the ability muzzle of tanks 0 and 6.
    auto rifleFx = [&s](GameObject* muzzle, Color c) {
        auto* p = AddEffect(s, muzzle, "RiffleParticles", {});
        p->sprite = Sprites::Get("fx_spark");
        p->rate = 30;
        p->duration = 4;
        p->speed = 2.5f;
        p->lifetime = 0.25f;
        p->startSize = 0.35f;
        p->endSize = 0.05f;
        p->startColor = c;
        p->endColor = {c.r, c.g, c.b, 0};
        p->order = kFxOrder;
        auto* smoke = AddEffect(s, &p->gameObject(), "Smoke", {});
        smoke->sprite = Sprites::Get("fx_smoke");
        smoke->rate = 8;
        smoke->duration = 4;
        smoke->speed = 0.6f;
        smoke->direction = 90;
        smoke->spread = 60;
        smoke->lifetime = 0.8f;
        smoke->startSize = 0.3f;
        smoke->endSize = 0.9f;
        smoke->startColor = Color::Rgb(0xd8d0c0, 0.5f);
        smoke->endColor = Color::Rgb(0x807870, 0);
        smoke->order = kFxOrder - 1;
        return p;
    };
    bc->riffleT34Particles = rifleFx(holder->GetChild(0)->GetChild(2), Color::Rgb(0xfff27a));
    bc->riffleM6Particles = rifleFx(holder->GetChild(6)->GetChild(2), Color::Rgb(0xffb040));

    // The shield: a soft shimmer on the bubble and a chime when it rises.
    if (GameObject* sh = bc->shield) {
        auto* shimmer = sh->AddComponent<eng::ParticleEffect>();
        shimmer->sprite = Sprites::Get("fx_spark");
        shimmer->looping = true;
        shimmer->rate = 14;
        shimmer->speed = 0.3f;
        shimmer->lifetime = 0.7f;
        shimmer->emitRadius = 1.4f;
        shimmer->startSize = 0.3f;
        shimmer->endSize = 0.05f;
        shimmer->startColor = Color::Rgb(0xb0f0ff, 0.9f);
        shimmer->endColor = Color::Rgb(0x40a0ff, 0);
        shimmer->localSpace = true;
        shimmer->order = 330;
        AddSound(sh, "magic", 0.7f)->pitch = 1.35f;
        sh->AddComponent<AbilityLook>();
    }

    // Thunder: a jagged bolt from the sky onto the struck point, a flash ring and sparks.
    auto* thunder = AddEffect(s, nullptr, "ThunderAbilityParticles", {});
    Sparks(thunder, Color::Rgb(0xc8f0ff));
    thunder->burst = 36;
    thunder->speed = 7;
    thunder->order = kFxOrder + 10;
    Burst(s, &thunder->gameObject(), "Flash", "fx_ring", Color::Rgb(0xffffff), Color::Rgb(0x4aa8ff, 0), 1, 0, 0.4f,
          0.6f, 4.5f);
    Burst(s, &thunder->gameObject(), "Glow", "fx_dot", Color::Rgb(0xe8f8ff, 0.9f), Color::Rgb(0x4aa8ff, 0), 1, 0,
          0.35f, 3.0f, 1.0f);
    {
        float x = 0;
        for (int i = 0; i < 40; ++i) {
            float y = static_cast<float>(i) * 0.23f;  // from the struck point up
            x += (i % 7 < 3 ? 0.16f : -0.12f) * (i % 4 == 0 ? -1.0f : 1.0f);
            auto* seg = Burst(s, &thunder->gameObject(), "Bolt", "fx_dot", Color::Rgb(0xffffff),
                              Color::Rgb(0xb8e8ff, 0), 1, 0, 0.45f, 0.7f, 0.45f);
            seg->gameObject().SetLocalPosition({x, y, 0});
            seg->lifetimeJitter = 0;
            seg->order = kFxOrder + 12;
            if (i % 2 == 0) {
                auto* halo = Burst(s, &seg->gameObject(), "Halo", "fx_dot", Color::Rgb(0x5ab8ff, 0.75f),
                                   Color::Rgb(0x2a88ff, 0), 1, 0, 0.45f, 1.7f, 1.2f);
                halo->lifetimeJitter = 0;
                halo->order = kFxOrder + 11;
            }
        }
    }
    bc->thunderAbilityParticles = thunder;

    // Shoot rate and fire shells: fire licks up round the hull while it lasts.
    auto* aura = AddEffect(s, tank, "TaranAbilityParticles", {0, 0.2f, 0});
    aura->sprite = Sprites::Get("fx_flame");
    aura->rate = 30;
    aura->duration = 8;
    aura->direction = 90;
    aura->spread = 30;
    aura->speed = 1.6f;
    aura->lifetime = 0.5f;
    aura->emitRadius = 1.2f;
    aura->startSize = 0.45f;
    aura->endSize = 0.1f;
    aura->startColor = Color::Rgb(0xffd060, 0.9f);
    aura->endColor = Color::Rgb(0xd02010, 0);
    aura->localSpace = true;
    aura->order = 325;
    bc->taranAbilityParticles = aura;

    // Ricochet armour: steel-blue glints and a pulsing ring round the hull.
    auto* armour = AddEffect(s, tank, "RikoshetAbilityParticles", {0, 0.2f, 0});
    armour->sprite = Sprites::Get("fx_spark");
    armour->rate = 28;
    armour->duration = 5;
    armour->speed = 0.4f;
    armour->lifetime = 0.5f;
    armour->emitRadius = 1.5f;
    armour->startSize = 0.4f;
    armour->endSize = 0.05f;
    armour->startColor = Color::Rgb(0xe0f0ff);
    armour->endColor = Color::Rgb(0x6a9ad8, 0);
    armour->localSpace = true;
    armour->order = 326;
    auto* ring = AddEffect(s, &armour->gameObject(), "Ring", {});
    ring->sprite = Sprites::Get("fx_ring");
    ring->rate = 2.5f;
    ring->duration = 5;
    ring->speed = 0;
    ring->speedJitter = 0;
    ring->lifetime = 0.6f;
    ring->startSize = 2.6f;
    ring->endSize = 3.4f;
    ring->startColor = Color::Rgb(0xa8d0ff, 0.7f);
    ring->endColor = Color::Rgb(0x6a9ad8, 0);
    ring->localSpace = true;
    ring->order = 327;
    bc->rikoshetAbilityParticles = armour;

    // The flame thrower: a jet from the gun whose length sets what it touches burning.
    GameObject* flame = s.Create("FlameThrower", tank);
    flame->tag = "DmgZone";
    flame->SetLocalPosition({1.5f, 0.45f, 0});
    auto* jet = flame->AddComponent<eng::ParticleEffect>();
    jet->sprite = Sprites::Get("fx_flame");
    jet->looping = true;
    jet->rate = 60;
    jet->direction = 0;
    jet->spread = 14;
    jet->speed = 8;
    jet->speedJitter = 1.5f;
    jet->lifetime = 0.42f;
    jet->lifetimeJitter = 0.08f;
    jet->startSize = 0.3f;
    jet->endSize = 1.4f;
    jet->startColor = Color::Rgb(0xfff2a0);
    jet->endColor = Color::Rgb(0xc02810, 0);
    jet->order = kFxOrder;
    jet->maxParticles = 56;
    AddBox(flame, {3.2f, 1.1f}, {1.8f, 0}, true);
    AddSound(flame, "flame", 0.45f, true);
    flame->AddComponent<AbilityLook>()->aimJet = true;
    flame->SetActive(false);
    bc->flameThrower = flame;

    // The ground wave: a ring of dust rolls out from the tank over the field, rocks jump, the camera shakes.
    auto* wave = AddEffect(s, tank, "HitWaveParticles", {0, -0.5f, 0});
    wave->sprite = Sprites::Get("fx_ring");
    wave->burst = 1;
    wave->speed = 0;
    wave->speedJitter = 0;
    wave->lifetime = 0.8f;
    wave->lifetimeJitter = 0;
    wave->startSize = 1;
    wave->endSize = 22;
    wave->startColor = Color::Rgb(0xffe8b0, 0.9f);
    wave->endColor = Color::Rgb(0xa07840, 0);
    wave->order = kFxOrder;
    auto* dust = Burst(s, &wave->gameObject(), "Dust", "fx_smoke", Color::Rgb(0xb09070, 0.85f), Color::Rgb(0x806040, 0),
                       40, 1.5f, 1.2f, 0.8f, 2.2f);
    dust->gameObject().SetLocalPosition({6, 0, 0});
    dust->emitRadius = 7;
    dust->direction = 90;
    dust->spread = 70;
    auto* rocks = Burst(s, &wave->gameObject(), "Rocks", "fx_debris", Color::Rgb(0x7a6448), Color::Rgb(0x4a3a28, 0), 30,
                        6, 0.9f, 0.35f, 0.25f);
    rocks->gameObject().SetLocalPosition({6, 0, 0});
    rocks->emitRadius = 7;
    rocks->gravity = {0, -14};
    rocks->direction = 90;
    rocks->spread = 60;
    bc->hitWaveParticles = wave;
    auto* shake = camObj->AddComponent<eng::Animator>();
    eng::AnimClip quake;
    quake.keys = {{0, {0, 0, 0}, 0, {1, 1}},          {0.05f, {0.3f, -0.25f, 0}, 0, {1, 1}},
                  {0.1f, {-0.35f, 0.2f, 0}, 0, {1, 1}}, {0.16f, {0.25f, 0.3f, 0}, 0, {1, 1}},
                  {0.22f, {-0.3f, -0.2f, 0}, 0, {1, 1}}, {0.3f, {0.2f, -0.15f, 0}, 0, {1, 1}},
                  {0.38f, {-0.15f, 0.12f, 0}, 0, {1, 1}}, {0.48f, {0.08f, -0.06f, 0}, 0, {1, 1}},
                  {0.6f, {0, 0, 0}, 0, {1, 1}}};
    shake->clips["trigger:go"] = quake;
    bc->cameraShakeAnimator = shake;
}

void BuildBattle(eng::Scene& s) {
    Templates& t = GetTemplates();
    // Camera.
    GameObject* camObj = s.Create("Main Camera");
    camObj->SetPosition({4, 0, -10});
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->background = Color::Rgb(0x6aa0d8);
    // Backgrounds of the six biomes; the battle switches one on.
    GameObject* bgHolder = s.Create("BackGroundEnvis");
    BuildBackgrounds(s, bgHolder, camObj);
    // The gate and its effect.
    GameObject* gates = s.Create("Gates");
    auto* gr = AddSprite(gates, "gate", 6);
    gr->size = {2.2f, kFieldTop - kFieldBottom + 3.0f};
    auto* gateFx = AddEffect(s, nullptr, "GatesOpenParticles", {});
    Sparks(gateFx, Color::Rgb(0x9fe8ff));
    gateFx->burst = 40;
    gateFx->emitRadius = 3;
    AddSound(&gateFx->gameObject(), "gateOpen", 0.8f);
    // The crosshair over the target.
    GameObject* aim = s.Create("EnemyAim");
    auto* ar = AddSprite(aim, "crosshair", 450);
    ar->color = {1, 1, 1, 0.9f};
    aim->SetActive(false);
    // The player's tank.
    GameObject* tank = s.Create("BattleController");
    tank->tag = "Player";
    auto* rb = tank->AddComponent<eng::RigidBody2D>();
    rb->mass = 5;
    AddBox(tank, {2.6f, 1.1f}, {0, 0});
    AddSound(tank, "shot", 0.8f);
    GameObject* holder = s.Create("TankHolder", tank);
    for (int i = 0; i < kTankCount; ++i) BuildTankBody(s, holder, i);
    GameObject* hitPos = s.Create("HitTxtPos", tank);
    hitPos->SetLocalPosition({0, 1.5f, 0});
    GameObject* healPos = s.Create("HealTxtPos", tank);
    healPos->SetLocalPosition({0.6f, 1.8f, 0});
    GameObject* ice = s.Create("IceBlock", tank);
    auto* iceR = AddSprite(ice, "ice_block", 30, true);
    iceR->color = {1, 1, 1, 0.92f};
    // Shards burst off as the tank freezes over, and a cold mist hangs on it.
    auto* frost = AddEffect(s, ice, "Frost", {0, 0.2f, 0});
    frost->sprite = Sprites::Get("fx_debris");
    frost->burst = 16;
    frost->speed = 3.5f;
    frost->lifetime = 0.5f;
    frost->startSize = 0.35f;
    frost->endSize = 0.1f;
    frost->startColor = Color::Rgb(0xd8f4ff);
    frost->endColor = Color::Rgb(0x9fd8ff, 0);
    frost->gravity = {0, -6};
    frost->order = 321;
    auto* mist = AddEffect(s, &frost->gameObject(), "Mist", {0, 0.2f, 0});
    mist->sprite = Sprites::Get("fx_smoke");
    mist->looping = true;
    mist->rate = 6;
    mist->speed = 0.4f;
    mist->lifetime = 1.2f;
    mist->startSize = 0.6f;
    mist->endSize = 1.4f;
    mist->emitRadius = 1.1f;
    mist->startColor = Color::Rgb(0xe8f8ff, 0.35f);
    mist->endColor = Color::Rgb(0xc0e8ff, 0);
    mist->order = 322;
    ice->SetActive(false);
    GameObject* shieldObj = s.Create("Shield", tank);
    shieldObj->tag = "Shield";
    AddSprite(shieldObj, "shield_bubble", 31, true);
    AddBox(shieldObj, {3.2f, 2.4f}, {}, true);  // enemy shells stop here while it is up
    shieldObj->SetActive(false);
    auto* burn = AddEffect(s, tank, "Burn", {0, 0.5f, 0});
    burn->sprite = Sprites::Get("fx_flame");
    burn->looping = true;
    burn->rate = 24;
    burn->direction = 90;
    burn->spread = 40;
    burn->startColor = Color::Rgb(0xffc040);
    burn->endColor = Color::Rgb(0x602010, 0);
    burn->order = 320;

    auto* bc = tank->AddComponent<BattleController>();
    bc->gameId = RewardedGameId();
    bc->cameraMain = camObj;
    bc->tankHolder = holder;
    bc->backGroundEnvisHolder = bgHolder;
    bc->gates = gates;
    bc->gatesOpenParticles = gateFx;
    bc->enemyAim = aim;
    bc->hitTxtPos = hitPos;
    bc->healTxtPos = healPos;
    bc->iceBlock = ice;
    bc->shield = shieldObj;
    bc->burnParicles = burn;
    bc->tankDestroyParticles = AddEffect(s, tank, "TankDestroy", {});
    Explosion(bc->tankDestroyParticles);
    AddSound(&bc->tankDestroyParticles->gameObject(), "explosion");
    bc->enviDestroyParticles = AddEffect(s, nullptr, "EnviDestroy", {});
    Explosion(bc->enviDestroyParticles);
    bc->taranParticles = AddEffect(s, tank, "Taran", {1.4f, 0, 0});
    Sparks(bc->taranParticles, Color::Rgb(0xffffff));
    bc->mineParticles = AddEffect(s, nullptr, "MineBlast", {});
    Explosion(bc->mineParticles);
    // The gun is loaded and has a target: a soft golden glow at the muzzle.
    bc->canShootPartcls = AddEffect(s, tank, "CanShoot", {1.5f, 0.45f, 0});
    bc->canShootPartcls->looping = true;
    bc->canShootPartcls->rate = 16;
    bc->canShootPartcls->speed = 0.5f;
    bc->canShootPartcls->speedJitter = 0.3f;
    bc->canShootPartcls->lifetime = 0.55f;
    bc->canShootPartcls->emitRadius = 0.35f;
    bc->canShootPartcls->startSize = 0.28f;
    bc->canShootPartcls->endSize = 0.05f;
    bc->canShootPartcls->startColor = Color::Rgb(0xffe27a, 0.9f);
    bc->canShootPartcls->endColor = Color::Rgb(0xffa020, 0);
    bc->canShootPartcls->order = 306;
    // Templates.
    bc->coinPrefab = &t.coin;
    bc->healPrefab = &t.heal;
    bc->extraHealPrefab = &t.extraHeal;
    bc->mine = &t.mine;
    bc->barrierPrefab = &t.barrier;
    bc->bulletPrefab = &t.bullet;
    bc->extrabulletPrefab = &t.extraBullet;
    bc->riffleRbPrefab = &t.rifle;
    bc->hitTxtParticlesPrefab = &t.hitText;
    bc->healTxtParticlesPrefab = &t.healText;
    bc->forestEnvi = &t.envi[0], bc->desertEnvi = &t.envi[1], bc->jungleEnvi = &t.envi[2];
    bc->deadlandEnvi = &t.envi[3], bc->snowEnvi = &t.envi[4], bc->lavaEnvi = &t.envi[5];
    bc->forestLimitsUp = &t.limitsUp[0], bc->forestLimitsDown = &t.limitsDown[0];
    bc->desertLimitsUp = &t.limitsUp[1], bc->desertimitsDown = &t.limitsDown[1];
    bc->jungleLimitsUp = &t.limitsUp[2], bc->jungleimitsDown = &t.limitsDown[2];
    bc->deadlandLimitsUp = &t.limitsUp[3], bc->deadlandLimitsDown = &t.limitsDown[3];
    bc->snowLimitsUp = &t.limitsUp[4], bc->snowLimitsDown = &t.limitsDown[4];
    bc->lavaLimitsUp = &t.limitsUp[5], bc->lavaLimitsDown = &t.limitsDown[5];
    auto list = [](std::array<Template, 3>& a) { return std::vector<const Template*>{&a[0], &a[1], &a[2]}; };
    auto list2 = [](std::array<Template, 2>& a) { return std::vector<const Template*>{&a[0], &a[1]}; };
    bc->enemyForestPrefabs = list(t.enemies[0]);
    bc->enemyDesertPrefabs = list(t.enemies[1]);
    bc->enemyGrayPrefabs = list(t.enemies[2]);
    bc->enemySnowPrefabs = list(t.enemies[3]);
    bc->enemyLavaPrefabs = list(t.enemies[4]);
    bc->towerForestPrefabs = list2(t.towers[0]);
    bc->towerDesertPrefabs = list2(t.towers[1]);
    bc->towerGrayPrefabs = list2(t.towers[2]);
    bc->towerSnowPrefabs = list2(t.towers[3]);
    bc->towerLavaPrefabs = list2(t.towers[4]);
    bc->bossForestPrefabs = &t.bosses[0];
    bc->bossDesertPrefabs = &t.bosses[1];
    bc->bossGrayPrefabs = &t.bosses[2];
    bc->bossSnowPrefabs = &t.bosses[3];
    bc->bossLavaPrefabs = &t.bosses[4];
    for (int i = 0; i < kTankCount; ++i) bc->abilityBtnsSprites.push_back(Sprites::Get("icon_ability_" + std::to_string(i)));
    // Sounds.
    GameObject* audio = s.Create("Audio");
    bc->music = AddSound(audio, "music_battle_0", 0, true);
    bc->battleMusic = {FindSound("music_battle_0"), FindSound("music_battle_1"), FindSound("music_battle_2")};
    bc->engineSound = AddSound(audio, "engine", 0.35f, true);
    bc->engineSound->Play();
    bc->clickSound = AddSound(audio, "click");
    bc->healSound = AddSound(audio, "heal");
    bc->magicSound = AddSound(audio, "magic");
    bc->notGemsSound = AddSound(audio, "refuse");
    bc->enviDestroySound = AddSound(audio, "smallExplosion");
    bc->taranSound = AddSound(audio, "hit");
    bc->earthQuakeSound = AddSound(audio, "quake");
    BuildAbilityLooks(s, bc, tank, holder, camObj, audio);
    bc->timerCountSound = AddSound(audio, "tick");
    // HUD.
    Hud h = BuildHud(s);
    bc->mainCanvas = h.canvas;
    bc->hpFill = h.hpFill;
    bc->hpTxt = h.hpTxt;
    bc->energyFill = h.energyFill;
    bc->progressFill = h.progressFill;
    bc->shootBtn = h.shoot;
    h.shoot->onClick.push_back({eng::Ref<eng::Behaviour>(bc), "Shoot", {}});
    h.shootFill->fillAmount = 0;  // loaded: the bar fills only while reloading
    bc->shootBtnFill = h.shootFill;
    bc->abilityBtn = h.ability;
    bc->abilityBtnFill = h.abilityFill;
    h.ability->onClick.push_back({eng::Ref<eng::Behaviour>(bc), "UseAbility", {}});
    h.abilityFill->fillAmount = 0;  // ready: the bar fills only while reloading
    bc->btnAbilityImage = h.abilityIcon;
    bc->tankJoystick = h.stick;
    bc->demoJoustick = h.demoStick;
    bc->tutorialMove = h.tutorialMove;
    bc->tutorialAbility = h.tutorialAbility;
    bc->moveNextArrow = h.moveNextArrow;
    bc->skillCanvas = h.skillCanvas;
    BuildSkillPopUp(s, h.skillCanvas, h.canvas, bc);
    BuildEndPopUps(s, h.pops, bc, h.pause);
    // A wall behind the start, so the field has a left end.
    GameObject* back = s.Create("BackWall");
    back->SetPosition({-12, 0, 0});
    AddBox(back, {2, 16});
}

}  // namespace

void RegisterBattleScene() { eng::Engine::RegisterScene("Battle", BuildBattle); }

const BattleContent& SharedBattleContent() {
    static const BattleContent c = [] {
        Templates& t = GetTemplates();
        BattleContent b;
        for (size_t k = 0; k < 5; ++k) {
            for (size_t i = 0; i < 3; ++i) b.enemies[k][i] = &t.enemies[k][i];
            for (size_t i = 0; i < 2; ++i) b.towers[k][i] = &t.towers[k][i];
        }
        for (size_t i = 0; i < 6; ++i) b.limitsUp[i] = &t.limitsUp[i], b.limitsDown[i] = &t.limitsDown[i], b.envi[i] = &t.envi[i];
        b.mine = &t.mine, b.hitText = &t.hitText, b.bullet = &t.bullet, b.fireBall = &t.fireBall;
        return b;
    }();
    return c;
}

void BuildBiomeBackdrops(eng::Scene& s, GameObject* holder, GameObject* cam) { BuildBackgrounds(s, holder, cam); }

}  // namespace game
