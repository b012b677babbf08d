// How the battle looks around the fight: the biome backdrops, the twelve tank bodies and the effects of
// the abilities.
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


}  // namespace game::battle_build
