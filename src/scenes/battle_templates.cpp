// The templates of the battle: pickups, enemy units and towers, the howitzer strike, shells and ability
// projectiles.
#include "assets/art.h"
#include "assets/sounds.h"
#include "battle/bullet.h"
#include "battle/companions.h"
#include "battle/enemy_tank.h"
#include "battle/pickup.h"
#include "battle/projectiles.h"
#include "platform/context.h"
#include "scenes/battle_build.h"

namespace game::battle_build {

// A loot pickup: its picture bobs on a child, a sparkle and a chime go off when the tank drives over it.
// Dropped loot is a light solid body thrown out of the wreck; loot laid in the level sits still behind a
// trigger.
void BuildPickup(GameObject& root, const char* type, const char* sprite, Vec2 box, Color sparkle, const char* sound,
                 bool dropped) {
    eng::Scene& s = root.scene();
    // Every pickup carries this tag, whatever it holds; the kind is told apart by the type text
    // set on the holder below.
    root.tag = "Coin";
    // The picture sits on a child so that the bobbing moves only the picture, while the box on the
    // root stays where it is.
    GameObject* look = s.Create("Look", &root);
    AddSprite(look, sprite, 4, true);
    // Each key is time, offset, turn and scale: at half a second the picture is 0.12 up and 6
    // percent larger, and at one second it is back at the start.
    scenes::AddHover(look, {{0, {0, 0, 0}, 0, {1, 1}}, {0.5f, {0, 0.12f, 0}, 0, {1.06f, 1.06f}}, {1.0f, {0, 0, 0}, 0, {1, 1}}});
    auto* ph = root.AddComponent<EnergyUpgradeHolder>();
    ph->type = type;
    ph->particles = PickupSparkle(s, &root, sparkle);
    // Heals pass no sound, so for them hitSound keeps its default.
    if (sound) ph->hitSound = AddSound(&root, sound, 0.8f);
    if (dropped) {
        auto* rb = root.AddComponent<eng::RigidBody2D>();
        rb->mass = 0.2f;
        // The high drag soon slows the light body down, so thrown loot comes to rest near the
        // wreck.
        rb->linearDrag = 3.5f;
        AddBox(&root, box);
        ph->scatter = 4;
    } else {
        // Laid loot gets no rigid body, and its box is a trigger, so the tank drives through it
        // without a bump.
        AddBox(&root, box, {}, true);
    }
}

Template MakePickup(const char* name, const char* type, const char* sprite, Vec2 box, Color sparkle, const char* sound,
                    bool dropped) {
    // The lambda runs later, at each creation, and copies the text pointers but not the text. The
    // names, types and sounds passed in must therefore outlive the template, as string literals
    // do.
    return {name, [=](GameObject& root) { BuildPickup(root, type, sprite, box, sparkle, sound, dropped); }};
}

// What an enemy template starts with: its picture, where the art puts its gun, and its fighting flags.
struct EnemyLook {
    // Callers fill this struct with designated initialisers, which have to follow the order of
    // declaration; moving a field means changing those lists too.
    std::string sprite;
    int artKind;  // for EnemyArtMuzzle: 0..2 tanks, 3 and 4 towers, 5 the boss
    bool boss = false, tower = false;
    bool multiShoot = false, flameMaker = false, gaubiza = false;
};

// The lambda keeps the pointer to the Templates and reads its members only when a unit is created.
// That is why GetTemplates may make enemies before the shells and loot they refer to are filled
// in, and why the set must outlive each template made here.
Template MakeEnemy(const Templates* t, const std::string& name, EnemyLook look) {
    return {name, [t, look](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = "Enemy";
                // The controller goes on first, since the steps below hand it each part as it is
                // made.
                auto* ec = root.AddComponent<EnemyTankController>();
                ec->boss = look.boss;
                ec->multiShoot = look.multiShoot;
                ec->flameMaker = look.flameMaker;
                ec->gaubiza = look.gaubiza;
                // Child 0: the body, facing the player (left). Its animator is found at set-up.
                GameObject* body = s.Create("Body", &root);
                auto* r = AddSprite(body, look.sprite, 10, true);
                // The art faces right, so it is mirrored here; for the same reason the muzzle's x
                // is negated further down.
                r->flipX = true;
                body->AddComponent<EnemyBodyController>();
                auto* anim = body->AddComponent<eng::Animator>();
                // The kick is positive because the unit faces left, so backwards is +x. A tower
                // barely moves and is squashed to 97 percent of its height instead.
                const float kick = look.boss ? 0.2f : (look.tower ? 0.06f : 0.15f);
                eng::AnimClip recoil;
                recoil.keys = {{0, {0, 0, 0}, 0, {1, 1}},
                               {0.06f, {kick, 0, 0}, 0, {1, look.tower ? 0.97f : 1.0f}},
                               {0.28f, {0, 0, 0}, 0, {1, 1}}};
                // The clip name has to match the trigger exactly: it is "shoot" in lower case
                // here, while the player's turret uses "Shoot".
                anim->clips["trigger:shoot"] = recoil;
                if (!look.tower) {  // an idling engine
                    eng::AnimClip idle;
                    idle.loop = true;
                    idle.keys = {
                        {0, {0, 0, 0}, 0, {1, 1}}, {0.11f, {0, 0.025f, 0}, 0, {1, 1}}, {0.22f, {0, 0, 0}, 0, {1, 1}}};
                    anim->clips["animation=1"] = idle;
                    // Setting the integer to 1 selects the clip stored as "animation=1", so the
                    // engine idles from the start. Towers have neither the clip nor the setting.
                    anim->SetInteger("animation", 1);
                }
                // The collider, bar, number position and several effects are derived from the
                // picture's size, so art of another size needs no new figures here.
                Vec2 size = r->WorldSizeOf();
                // The boxes are smaller than the picture and shifted down. For a picture 2 by 2, a
                // tower gets a box 1.1 by 1.7 centred 0.1 below the middle, a tank or boss one 1.7
                // by 1.4 centred 0.2 below, which leaves the upper part out.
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
                // The fill is 0.08 less than the back in both directions, which leaves a dark rim
                // of 0.04 all round: on a plain tank 1.52 on 1.6. It needs the higher order to
                // show over the back.
                fill->size = {barW - 0.08f, 0.18f};
                fill->color = look.boss ? Color::Rgb(0xff7a1a) : Color::Rgb(0xe8402a);
                ec->hpFill = fill;
                GameObject* hitPos = s.Create("HitTxtPos", &root);
                // This is 0.6 above the bar, so damage numbers start clear of it.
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
                    // The upper barrel shares its place and turn with ShootPos, so a change of the
                    // muzzle has to reach both; here muzzleAt sees to that.
                    b1->SetLocalPosition(muzzleAt);
                    b1->SetEuler({0, 0, 180});
                    GameObject* b2 = s.Create("Barrel2", &root);
                    b2->SetLocalPosition({-m.x, m.y - 0.48f, 0});
                    b2->SetEuler({0, 0, 180});
                    ec->shootBarell1Pos = b1;
                    ec->shootBarell2Pos = b2;
                    // The boss is one picture with one animator, so both guns play the same recoil
                    // of the whole body.
                    ec->ShootAnimator1 = anim;
                    ec->ShootAnimator2 = anim;
                }
                // Effects.
                ec->tankDestroyParticles = Wreck(s, &root, look.boss ? 2.0f : (look.tower ? 1.5f : 1.3f));
                ec->hittedParticles = AddEffect(s, &root, "HitSparks", {0, 0.2f, 0});
                Sparks(ec->hittedParticles, Color::Rgb(0xfff0a0));
                ec->hittedParticles->order = kFxOrder;
                // A copy, because the preset is shared: the rate and radius are fitted to this
                // unit without changing the burn of others.
                FxLook burn = fx::kEnemyBurn;
                burn.rate = look.boss ? 34 : 22;
                burn.emitRadius = size.x * 0.25f;
                ec->burnParicles = AddFx(s, &root, "Burn", burn, {0, size.y * 0.15f, 0});
                // The flash hangs on the root and not on the turned muzzle object, so it takes the
                // muzzle's position but not its half turn.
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
                // The values set after Sparks replace whatever that helper chose; placed before
                // it, they could be overwritten.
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
                Apply(*flame->AddComponent<eng::ParticleEffect>(), fx::kEnemyFlameJet);
                // The box is 3 wide around 1.6 to the left of the muzzle, so it reaches from 0.1
                // to 3.1 units in front of the gun. The minus sign is needed because the jet's
                // object is not turned towards the player.
                AddBox(flame, {3.0f, 1.0f}, {-1.6f, 0}, true);
                AddSound(flame, "flame", 0.4f, true);
                // Switched off at first, so the jet, its looping sound and the damage box start
                // and end together with this one object.
                flame->SetActive(false);
                ec->flameThrower = flame;
                // Sounds.
                ec->shootSound = AddSound(&root, "shotEnemy", 0.6f);
                ec->explosionSound = AddSound(&root, "explosion", look.boss ? 1.0f : 0.85f);
                ec->electricSound = AddSound(&root, "thunder", 0.45f);
                ec->hittedSound = AddSound(&root, "hit", 0.7f);
                // Set for bosses alone; other units leave bossSound at its default, so code using
                // it has to allow for that.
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
                // The marker is lowered by 0.45 and the cross under it raised by 0.45, so the
                // cross ends up level with the root, the struck point itself.
                marker->SetLocalPosition({0, -0.45f, 0});
                // Order +30 puts the ring over the ground at +20 and the scorch mark at +25, but
                // still behind the vehicles.
                auto* ring = AddSprite(marker, "fx_ring", kBackOrder + 30);
                ring->size = {3.2f, 1.3f};
                ring->color = Color::Rgb(0xff3a2a, 0.9f);
                auto* pulse = marker->AddComponent<eng::Animator>();
                eng::AnimClip beat;
                beat.loop = true;
                beat.keys = {
                    {0, {0, 0, 0}, 0, {1, 1}}, {0.18f, {0, 0, 0}, 0, {1.18f, 1.18f}}, {0.36f, {0, 0, 0}, 0, {1, 1}}};
                pulse->clips["animation=1"] = beat;
                // The integer picks the looping clip, so the ring pulses from the moment the
                // strike appears, one beat in 0.36 seconds.
                pulse->SetInteger("animation", 1);
                GameObject* cross = s.Create("Cross", marker);
                cross->SetLocalPosition({0, 0.45f, 0});
                auto* cr = AddSprite(cross, "crosshair", kFxOrder - 5);
                cr->size = {1.1f, 1.1f};
                cr->color = Color::Rgb(0xff5a3a, 0.85f);
                g->marker = marker;
                GameObject* shell = s.Create("Shell", &root);
                // The shell picture points along +x; a quarter turn clockwise makes it fall nose
                // first.
                shell->SetEuler({0, 0, -90});
                auto* sr = AddSprite(shell, "bullet_enemy", kFxOrder + 10);
                sr->size = {0.9f, 0.38f};
                g->shell = shell;
                GameObject* area = s.Create("StrikeArea", &root);
                area->tag = "DmgZone";
                // The burning area is 2.2 wide and the ring 3.2, so the warning reaches half a
                // unit past the danger on either side. It is a trigger that starts switched off,
                // so the marked spot does no harm before the blast.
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
                // These figures come after Explosion so that they win over its own. The limit of
                // 80 leaves room for two full bursts of 40.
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
                // The clods are thrown upwards, direction 90, and gravity pulls them back down.
                dirt->gravity = {0, -14};
                dirt->direction = 90;
                dirt->spread = 120;
                g->debrisParticles = dirt;
                g->whistleSound = AddSound(&root, "shotEnemy", 0.3f);
                g->blastSound = AddSound(&root, "mine", 0.8f);
            }};
}

// ---- Ability looks ---------------------------------------------------------------------------------

void LaunchSound(eng::Scene& s, GameObject* root, const char* clip, float volume, float pitch) {
    // The sound gets its own child, apart from the hit sound on the root. With playOnAwake it
    // starts by itself when the projectile comes to life, so whoever fires needs no extra call.
    GameObject* o = s.Create("Launch", root);
    auto* a = AddSound(o, clip, volume);
    a->pitch = pitch;
    a->playOnAwake = true;
}

// The fireball and the meteor: a glowing body dragging fire, which bursts on the first enemy it touches.
Template MakeAbilityProjectile(const char* name, const char* tag, bool meteor) {
    // Like the pickups, this keeps only the pointer to the tag, so the tag has to be a literal or
    // live equally long.
    return {name, [tag, meteor](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = tag;
                auto* r = AddSprite(&root, meteor ? "fx_debris" : "fx_dot", kFxOrder);
                r->size = meteor ? Vec2{1.0f, 1.0f} : Vec2{1.1f, 1.1f};
                r->color = meteor ? Color::Rgb(0x8a5a3a) : Color::Rgb(0xffd060);
                auto* rb = root.AddComponent<eng::RigidBody2D>();
                // Kinematic, so gravity and collisions do not push it about, and with a trigger
                // box it notices what it touches without shoving it.
                rb->isKinematic = true;
                AddBox(&root, {0.8f, 0.8f}, {}, true);
                auto* fb = root.AddComponent<FireBall>();
                fb->trailParticles = Trail(s, &root, "fx_flame", Color::Rgb(0xfff0a0), Color::Rgb(0xc02810, 0),
                                           meteor ? 40.0f : 55.0f, meteor ? 0.5f : 0.35f, meteor ? 0.9f : 0.8f, 0.2f);
                // The meteor alone drags smoke as well; it hangs under the flame trail and so goes
                // wherever that goes.
                if (meteor)
                    Trail(s, &fb->trailParticles->gameObject(), "fx_smoke", Color::Rgb(0x3a3430, 0.7f),
                          Color::Rgb(0x6a6460, 0), 14, 0.9f, 0.5f, 1.3f);
                auto* boom = AddEffect(s, &root, "Burst", {});
                Explosion(boom);
                boom->order = kFxOrder + 5;
                // Both kinds share the explosion; the meteor adds falling rocks to it, the
                // fireball a widening ring.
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
                // One clip serves for several launches by its pitch: the enemy shot at half speed
                // rumbles for the meteor, and the player's shot at 0.6 sounds deeper for the
                // fireball.
                if (meteor) LaunchSound(s, &root, "shotEnemy", 0.3f, 0.5f);
                else LaunchSound(s, &root, "shot", 0.6f, 0.6f);
            }};
}

// Adds to a shell template: a tracer for the rifle, a burning shell for the fire-shell abilities.
Template Dress(Template base, bool fire) {
    // Wraps the base's build function in a new one under the same name. The copy is held by the
    // lambda, so the base template itself is not needed afterwards.
    return {base.name, [build = base.build, fire](GameObject& root) {
                // The base has to run first, as the lines below change the sprite it puts on the
                // root. A base without a SpriteRenderer there cannot be dressed.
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
                    // Quiet and high, since rifle shots come in quick bursts; fire shells get no
                    // launch sound of their own here.
                    LaunchSound(s, &root, "shot", 0.22f, 1.8f);
                }
            }};
}

Templates& GetTemplates() {
    // A reference to the context's own slot, so the assignment below stores the set there. Each
    // game context has its own templates, built at the first call.
    auto& t = eng::GameContext::Current().Get<std::unique_ptr<Templates>>();
    if (t) return *t;
    // The slot is filled before the templates are, because MakeEnemy needs the final address. The
    // set lives on the heap and stays put, so pointers to its members remain valid.
    t = std::make_unique<Templates>();
    for (int b = 0; b < kBiomeCount; ++b) {
        std::string bn = kBiomeNames[b];
        // The biome's name is captured as a copy, since the loop's string is gone when the
        // template is used.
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
                                               // Added once the three looks exist, as it has to
                                               // choose among them.
                                               root.AddComponent<EnviChildActivator>();
                                           }};
        t->limitsUp[static_cast<size_t>(b)] = {"LimitsUp_" + bn, [bn](GameObject& root) {
                                                   eng::Scene& s = root.scene();
                                                   GameObject* art = s.Create("Art", &root);
                                                   // The picture is 3.4 high around 1.4 above the edge,
                                                   // so it reaches 0.3 down into the field and hides
                                                   // the seam. The wall below is 6 high around 3 above,
                                                   // so its lower face is exactly the field's upper
                                                   // edge.
                                                   art->SetLocalPosition({0, kFieldTop + 1.4f, 0});
                                                   auto* r = AddSprite(art, "border_up_" + bn, kBackOrder + 40);
                                                   // Slightly wider than the wall's 52, so that pieces
                                                   // laid 52 apart overlap by 0.02 and show no gap.
                                                   r->size = {52.02f, 3.4f};
                                                   GameObject* wall = s.Create("Wall", &root);
                                                   AddBox(wall, {52, 6}, {0, kFieldTop + 3});
                                               }};
        t->limitsDown[static_cast<size_t>(b)] = {"LimitsDown_" + bn, [bn](GameObject& root) {
                                                     eng::Scene& s = root.scene();
                                                     GameObject* art = s.Create("Art", &root);
                                                     // The mirror image of the upper border: the art
                                                     // rises 0.3 above the lower edge, while the wall's
                                                     // upper face lies exactly on it.
                                                     art->SetLocalPosition({0, kFieldBottom - 1.9f, 0});
                                                     // Order 600 draws this border in front of the
                                                     // vehicles, while the upper one stays behind them;
                                                     // health bars at 700 still show over it.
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
        // The art kinds of towers follow the three tanks, so i = 0 and 1 give 3 and 4, the numbers
        // EnemyArtMuzzle expects for them.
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
                   // The forest picture is only the starting one; the list filled below holds one
                   // per biome in the order of kBiomeNames, so a biome's index finds its picture.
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
                           // Centres the row on the holder with 0.9 between coins: one coin sits
                           // at 0, two at -0.45 and 0.45, three at -0.9, 0 and 0.9.
                           c->SetLocalPosition({(static_cast<float>(i) - (n - 1) * 0.5f) * 0.9f, 0, 0});
                           // Each coin is a full pickup of the laid kind, with its own trigger,
                           // sparkle and sound, so the coins of a row are collected one by one.
                           BuildPickup(*c, "coin", "coin", {0.7f, 0.7f}, Color::Rgb(0xffe070), "coin", false);
                       }
                       group->SetActive(false);
                   }
                   root.AddComponent<CoinsHolder>();
               }};
    t->heal = MakePickup("Heal", "heal", "heal", {0.8f, 0.8f}, Color::Rgb(0x70ff80), nullptr, true);
    // The big heal is laid in the level and not dropped, hence the trigger box. Its type text is
    // written with capitals, unlike the others, and has to be compared that way.
    t->extraHeal = MakePickup("ExtraHeal", "ExtraHeal", "heal_big", {1.2f, 1.2f}, Color::Rgb(0x70ff80), nullptr, false);
    t->coinDrop = MakePickup("Coin", "coin", "coin", {0.7f, 0.7f}, Color::Rgb(0xffe070), "coin", true);
    t->gems = MakePickup("Gems", "gems", "gem", {0.7f, 0.7f}, Color::Rgb(0x7af0ff), "gem", true);
    t->parts = MakePickup("Parts", "parts", "part", {0.7f, 0.7f}, Color::Rgb(0xd0d8e0), "part", true);
    t->energy = MakePickup("Energy", "energy", "energy", {0.7f, 0.7f}, Color::Rgb(0x60b8ff), "energy", true);
    t->barrier = {"Barrier", [](GameObject& root) {
                      auto* r = AddSprite(&root, "barrier", 3);
                      r->size = {1.5f, kFieldTop - kFieldBottom + 1.0f};
                      // Keeps the x and z given to the root but forces the height to 0, so the
                      // barrier spans the field whatever height it was placed at.
                      root.SetLocalPosition({root.localPosition().x, 0, root.localPosition().z});
                      AddBox(&root, {1.2f, 12}, {0, 0});
                  }};
    // Damage and heal numbers differ in colour alone, so one maker serves both.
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
                            // A shell is moved by its own code and not by forces, and its trigger
                            // box reports hits without pushing the target.
                            rb->isKinematic = true;
                            AddBox(&root, {0.5f, 0.22f}, {}, true);
                            auto* bullet = root.AddComponent<BulletController>();
                            bullet->targetTag = targetTag;
                            bullet->rifleBullet = rifle;
                            // Made into a string so that the texts are compared and not the
                            // pointers. The answer only picks the colour of the hit sparks.
                            bool enemy = std::string(targetTag) == "Player";
                            // The box is 0.5 long, so 0.25 forward is the shell's tip, where the
                            // hit should show.
                            bullet->hitParticles = AddEffect(s, &root, "HitSparks", {0.25f, 0, 0});
                            Sparks(bullet->hitParticles, enemy ? Color::Rgb(0xff7a50) : Color::Rgb(0xfff0a0));
                            AddFx(s, &bullet->hitParticles->gameObject(), "HitFlash", fx::kShellHitFlash);
                            bullet->missedParticles = AddEffect(s, &root, "Glance", {0.25f, 0, 0});
                            Sparks(bullet->missedParticles, Color::Rgb(0xd8e8ff));
                            bullet->missedParticles->burst = 8;
                            // For a shell flying along +x, 120 degrees points up and back, so a
                            // glancing hit sprays away from the armour.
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
    // A fire shell keeps the tag of a plain player shell, so code going by tags treats both alike;
    // rifle rounds below have a tag of their own and the rifle flag.
    t->extraBullet = Dress(shell("ExtraBullet", "bullet_player", "PlayerBullet", "Enemy", false), true);
    t->rifle = Dress(shell("RiffleBullet", "bullet_player", "Riffle", "Enemy", true), false);
    t->fireBall = MakeAbilityProjectile("FireBall", "FireBall", false);
    t->meteor = MakeAbilityProjectile("Meteor", "Meteor", true);
    t->enemyBullet = shell("EnemyBullet", "bullet_enemy", "EnemyBullet", "Player", false);
    return *t;
}

}  // namespace game::battle_build
