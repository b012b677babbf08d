// How the battle looks around the fight: the biome backdrops, the twelve tank bodies and the effects of
// the abilities.
#include "assets/art.h"
#include "assets/sounds.h"
#include "battle/projectiles.h"
#include "scenes/battle_build.h"
#include "scenes/parallax.h"

namespace game::battle_build {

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
    // The flash: a bright tongue of fire along the shot, sparks, and a puff of smoke after it.
    auto* flash = AddFx(s, body, "MuzzleFlash", fx::kMuzzleFlash, muzzle);
    AddFx(s, &flash->gameObject(), "Sparks", Tinted(fx::kSparks, Color::Rgb(0xffd070)));
    AddFx(s, &flash->gameObject(), "Smoke", fx::kMuzzleSmoke, {0.2f, 0, 0});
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
        auto* p = AddFx(s, muzzle, "RiffleParticles", Tinted(fx::kRifleSparks, c));
        AddFx(s, &p->gameObject(), "Smoke", fx::kRifleSmoke);
        return p;
    };
    bc->riffleT34Particles = rifleFx(holder->GetChild(0)->GetChild(2), Color::Rgb(0xfff27a));
    bc->riffleM6Particles = rifleFx(holder->GetChild(6)->GetChild(2), Color::Rgb(0xffb040));

    // The shield: a soft shimmer on the bubble and a chime when it rises.
    if (GameObject* sh = bc->shield) {
        Apply(*sh->AddComponent<eng::ParticleEffect>(), fx::kShieldShimmer);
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
    Burst(s, &thunder->gameObject(), "Glow", "fx_dot", Color::Rgb(0xe8f8ff, 0.9f), Color::Rgb(0x4aa8ff, 0), 1, 0, 0.35f,
          3.0f, 1.0f);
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
    bc->taranAbilityParticles = AddFx(s, tank, "TaranAbilityParticles", fx::kFireAura, {0, 0.2f, 0});

    // Ricochet armour: steel-blue glints and a pulsing ring round the hull.
    auto* armour = AddFx(s, tank, "RikoshetAbilityParticles", fx::kRicochetGlints, {0, 0.2f, 0});
    AddFx(s, &armour->gameObject(), "Ring", fx::kRicochetRing);
    bc->rikoshetAbilityParticles = armour;

    // The flame thrower: a jet from the gun whose length sets what it touches burning.
    GameObject* flame = s.Create("FlameThrower", tank);
    flame->tag = "DmgZone";
    flame->SetLocalPosition({1.5f, 0.45f, 0});
    Apply(*flame->AddComponent<eng::ParticleEffect>(), fx::kTankFlameJet);
    AddBox(flame, {3.2f, 1.1f}, {1.8f, 0}, true);
    AddSound(flame, "flame", 0.45f, true);
    flame->AddComponent<AbilityLook>()->aimJet = true;
    flame->SetActive(false);
    bc->flameThrower = flame;

    // The ground wave: a ring of dust rolls out from the tank over the field, rocks jump, the camera shakes.
    auto* wave = AddFx(s, tank, "HitWaveParticles", fx::kGroundWave, {0, -0.5f, 0});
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
    quake.keys = {{0, {0, 0, 0}, 0, {1, 1}},
                  {0.05f, {0.3f, -0.25f, 0}, 0, {1, 1}},
                  {0.1f, {-0.35f, 0.2f, 0}, 0, {1, 1}},
                  {0.16f, {0.25f, 0.3f, 0}, 0, {1, 1}},
                  {0.22f, {-0.3f, -0.2f, 0}, 0, {1, 1}},
                  {0.3f, {0.2f, -0.15f, 0}, 0, {1, 1}},
                  {0.38f, {-0.15f, 0.12f, 0}, 0, {1, 1}},
                  {0.48f, {0.08f, -0.06f, 0}, 0, {1, 1}},
                  {0.6f, {0, 0, 0}, 0, {1, 1}}};
    shake->clips["trigger:go"] = quake;
    bc->cameraShakeAnimator = shake;
}

}  // namespace game::battle_build
