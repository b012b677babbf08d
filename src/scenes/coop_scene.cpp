// The two-player level: the chooser, two tanks with a stick and a gun each, the enemies and towers along
// the way, the mines, one environment, and the finish.
#include "scenes/coop_scene.h"

#include <array>
#include <memory>
#include <string>

#include "battle/enemy_holders.h"
#include "coop/coop_rules.h"
#include "coop/cooperative_controller.h"
#include "coop/cooperative_enemy.h"
#include "coop/cooperative_player.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "assets/art.h"
#include "scenes/coop_world.h"
#include "scenes/scene_parts.h"
#include "assets/sounds.h"
#include "assets/sounds_coop.h"
#include "shell/transition.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::Template;
using eng::UIBuild;
using eng::Vec2;
using eng::Vec3;
using scenes::AddBox;
using scenes::AddSprite;

namespace {

// The field: tanks drive between these, mines and enemies keep inside them.
constexpr float kTop = 9.0f, kBottom = -9.5f;
// The finish trigger is centred here, and the end wall is placed relative to it: that wall's near
// face stands 12 units further on, at 274. The last enemy group waits at 238, so moving this means
// checking the group and tower positions in BuildCoop.
constexpr float kFinishX = 262;
// This goes on the body objects as a local scale, while the roots stay unscaled. Art measurements
// used under a scaled body go in as they are; those used on a root have to be multiplied by this
// first.
constexpr float kScale = 2;  // the campaign's art, seen from twice as far
// Tanks sort by height, up to about 2000 orders either way on this tall field: what floats over them
// (effects, bars, tags, numbers) draws above all of that.
constexpr int kFx = 3000;
// Bars, hearts, markers and damage numbers take orders from here up to 10 above, so the effects at
// kFx stay beneath them.
constexpr int kOverlay = 4000;

// The player's colour ties together the gun button, the stick's knob and the chooser title of one
// side.
const Color kP1 = Color::Rgb(0x3a9cff), kP2 = Color::Rgb(0xff8a2a);
const Color kWhite = Color::White(), kGrey = Color::Rgb(0xc8d4e0), kGold = Color::Rgb(0xffd75a);

// Over the tall field's sorting, with lives that vary a little more.
eng::ParticleEffect* Effect(eng::Scene& s, GameObject* parent, const char* name, const char* sprite, Color from,
                            Color to, int burst, float speed, float life, float size0, float size1) {
    // Drawing at kFx is the default for this scene's effects; a caller that wants another layer
    // overwrites the order afterwards, as the exhaust does.
    auto* p = scenes::AddBurst(s, parent, name, sprite, from, to, burst, speed, life, size0, size1, kFx, 16);
    // The jitter is a quarter of the life, so it grows with it: a 0.7 second effect gets 0.175.
    p->lifetimeJitter = life * 0.25f;
    return p;
}

// The end colour is the start colour with zero alpha, so sparks fade without changing hue. The
// factor k scales speed and sizes but not the count or the life: 1.6 gives speed 9.6 and sizes
// from 0.8 down to 0.192.
eng::ParticleEffect* Sparks(eng::Scene& s, GameObject* parent, const char* name, Color c, float k = 1) {
    return Effect(s, parent, name, "fx_spark", c, {c.r, c.g, c.b, 0}, 16, 6 * k, 0.35f, 0.5f * k, 0.12f * k);
}

// Fire, scrap and smoke, all at once.
eng::ParticleEffect* Blast(eng::Scene& s, GameObject* parent, const char* name, float k) {
    // The fire is the parent of the scrap and the smoke and is the one returned, so a caller keeps
    // a single handle, and moving it moves the whole blast. With k the speeds and sizes grow;
    // counts and lives stay fixed.
    auto* fire = Effect(s, parent, name, "fx_smoke", Color::Rgb(0xffd060), Color::Rgb(0x402010, 0), 30, 5 * k, 0.7f,
                        0.8f * k, 2.4f * k);
    auto* scrap = Effect(s, &fire->gameObject(), "Scrap", "fx_debris", Color::Rgb(0x6a665e), Color::Rgb(0x3a3630, 0),
                         12, 7 * k, 0.9f, 0.45f * k, 0.3f * k);
    // Thrown up in a wide fan, the scrap is then pulled down, so it arcs and falls while the smoke
    // below keeps rising. Directions are in degrees, with 0 to the right and 90 up.
    scrap->gravity = {0, -14};
    scrap->direction = 90;
    scrap->spread = 150;
    auto* smoke = Effect(s, &fire->gameObject(), "Smoke", "fx_smoke", Color::Rgb(0x2c2a28, 0.85f),
                         Color::Rgb(0x5a5854, 0), 12, 1.5f * k, 1.8f, 0.9f * k, 2.8f * k);
    smoke->direction = 90;
    smoke->spread = 50;
    smoke->emitRadius = 0.5f * k;
    return fire;
}

// A health bar in the world: a dark back and a fill that drains toward the left.
FillBar* WorldBar(eng::Scene& s, GameObject* parent, Vec3 at, float width, Color c) {
    // The position is local to the parent, so the bar travels with its tank. Passing an unscaled
    // root as the parent keeps the width in world units.
    GameObject* bar = s.Create("HpBar", parent);
    bar->SetLocalPosition(at);
    auto* back = AddSprite(bar, "ui_bar", kOverlay);
    back->size = {width, 0.4f};
    back->color = Color::Rgb(0x1a1a1a, 0.8f);
    GameObject* f = s.Create("Fill", bar);
    auto* fill = AddSprite(f, "ui_bar", kOverlay + 1);
    // The fill is 0.12 shorter and lower than the back, which leaves a dark rim of 0.06 on each
    // side. A bar 3 units wide gets a fill of 2.88.
    fill->size = {width - 0.12f, 0.28f};
    fill->color = c;
    auto* fb = bar->AddComponent<FillBar>();
    fb->fill = fill;
    // This is the fill's length when full and has to equal the sprite width set above; change the
    // two together.
    fb->width = width - 0.12f;
    return fb;
}

// The enemy builders keep a pointer to this struct and hand out addresses of its members, so it
// must stay at one address and outlive the enemies, tanks and shells made from it.
struct Templates {
    Template mine, coin, hitText, bullet, enemyBullet;
    std::array<std::array<Template, 3>, 2> enemies;  // two sets of three variants
    std::array<Template, 2> towers;
};

// A coin to pick up: it bobs and sparkles; the tank that drives over it hides it.
void BuildCoin(GameObject& root) {
    eng::Scene& s = root.scene();
    root.tag = "Coin";
    // The picture is a child of its own so that the hover moves and swells just the look. The
    // trigger box sits on the root and stays still, which keeps the pickup area constant through
    // the bob.
    GameObject* look = s.Create("Look", &root);
    auto* r = AddSprite(look, "coin", 4, true);
    r->size = {1.3f, 1.3f};
    scenes::AddHover(look, {{0, {0, 0, 0}, 0, {1, 1}}, {0.5f, {0, 0.2f, 0}, 0, {1.06f, 1.06f}}, {1.0f, {0, 0, 0}, 0, {1, 1}}});
    AddBox(&root, {1.3f, 1.3f}, {}, true);
}

// Tanks and towers share this builder, with the tower flag choosing sizes and clips. The builder
// runs later, at Instantiate, so name parts are captured by value: the strings built in the
// caller's loop are gone by then. The templates come as a pointer and are read at that time, so
// the enemy bullet may be filled in before or after this call.
Template MakeEnemy(const Templates* t, const std::string& name, const std::string& sprite, int artKind, bool tower) {
    return {
        name, [t, sprite, artKind, tower](GameObject& root) {
            eng::Scene& s = root.scene();
            root.tag = "Enemy";
            auto* rb = root.AddComponent<eng::RigidBody2D>();
            rb->isKinematic = true;  // holds its ground against the tanks
            auto* ce = root.AddComponent<CooperativeEnemy>();
            ce->tower = tower;
            // Scale, sprite and animator go on this child rather than the root. The recoil and
            // idle clips therefore shake the picture without moving the collider, the bar or the
            // muzzle.
            GameObject* body = s.Create("Body", &root);
            body->SetLocalScale({kScale, kScale, 1});
            auto* r = AddSprite(body, sprite, 10, true);
            r->flipX = true;  // facing the tanks, which come from the left
            auto* anim = body->AddComponent<eng::Animator>();
            // Positive x is backwards here, because the enemy faces left. A tower gives way less
            // than a tank but squashes slightly instead.
            const float kick = tower ? 0.06f : 0.15f;
            eng::AnimClip recoil;
            recoil.keys = {{0, {0, 0, 0}, 0, {1, 1}},
                           {0.06f, {kick, 0, 0}, 0, {1, tower ? 0.97f : 1.0f}},
                           {0.28f, {0, 0, 0}, 0, {1, 1}}};
            // The clip's key names what starts it: this one is fired by the "shoot" trigger, while
            // "animation=1" below runs as long as that integer parameter is 1. A misspelt key
            // compiles and simply finds no clip.
            anim->clips["trigger:shoot"] = recoil;
            if (!tower) {
                eng::AnimClip idle;
                idle.loop = true;
                idle.keys = {
                    {0, {0, 0, 0}, 0, {1, 1}}, {0.11f, {0, 0.025f, 0}, 0, {1, 1}}, {0.22f, {0, 0, 0}, 0, {1, 1}}};
                anim->clips["animation=1"] = idle;
                // The idle starts at once, since the parameter is set here and not left to the
                // enemy's script. Towers have no idle clip and skip this.
                anim->SetInteger("animation", 1);
            }
            // The sprite's own size does not include the body's scale, so it is applied by hand.
            // What follows hangs on the unscaled root and is measured in these world units.
            Vec2 size = r->WorldSizeOf() * kScale;
            // The solid box is smaller than the picture and sits a little low. For a size of 4 by
            // 3 a tower gets 2.2 by 2.55 and a tank 3.4 by 2.4, both centred 0.15 below the
            // middle.
            if (tower) AddBox(&root, {size.x * 0.55f, size.y * 0.85f}, {0, -size.y * 0.05f});
            else AddBox(&root, {size.x * 0.85f, size.y * 0.8f}, {0, -size.y * 0.05f});
            // It wakes when a tank comes within reach, about as it comes into view.
            GameObject* zone = s.Create("DetectZone", &root);
            // The box is shifted toward the approaching tanks: it reaches 30 units to the left of
            // the enemy and 4 to the right. An enemy at x 45 thus notices a tank whose front
            // passes x 15.
            AddBox(zone, {34, 26}, {-13, 0}, true);
            // The heights build on the art, so taller sprites push them up: the bar floats half a
            // unit above the top edge and the damage numbers one unit above the bar.
            ce->hpFill = WorldBar(s, &root, {0, size.y * 0.5f + 0.5f, 0}, tower ? 3.6f : 3.0f, Color::Rgb(0xe8402a));
            GameObject* hit = s.Create("HitTxtPos", &root);
            hit->SetLocalPosition({0, size.y * 0.5f + 1.5f, 0});
            ce->hitTxtPos = hit;
            Vec2 m = EnemyArtMuzzle(artKind) * kScale;
            GameObject* muzzle = s.Create("ShootPos", &root);
            // The x is negated because the sprite is flipped while the muzzle table is for the
            // unflipped art. Without it shells would appear behind the enemy.
            muzzle->SetLocalPosition({-m.x, m.y, 0});
            ce->shootPos = muzzle;
            // No field of the enemy holds this flash; it is reached as a child of the shoot
            // position, so it must stay parented there. It sprays left, the way the gun points.
            auto* flash = Sparks(s, muzzle, "MuzzleFlash", Color::Rgb(0xffc040), 1.6f);
            flash->direction = 180;
            flash->spread = 50;
            ce->tankDestroyParticles = Blast(s, &root, "Explosion", tower ? 3.0f : 2.6f);
            // The burst count is zero because the flames come from the steady rate instead: 26 a
            // second living about 0.65 seconds keeps roughly 17 in the air. The emit radius
            // follows the art's width, so a wide enemy burns over a wide area.
            auto* burn = Effect(s, &root, "Burn", "fx_flame", Color::Rgb(0xffc040), Color::Rgb(0x602010, 0), 0, 3.2f,
                                0.65f, 1.0f, 1.9f);
            burn->looping = true;
            burn->rate = 26;
            burn->direction = 90;
            burn->spread = 40;
            burn->emitRadius = size.x * 0.25f;
            burn->gameObject().SetLocalPosition({0, size.y * 0.15f, 0});
            ce->fireParticles = burn;
            // The loot of a tank (towers keep theirs hidden): three coins in a row.
            GameObject* coins = s.Create("CoinHolder", &root);
            // The offsets come out as -1.6, 0 and 1.6. BuildCoin is called directly on an object
            // made here, so loot coins get the same tag and trigger as the coin template's.
            for (int i = 0; i < 3; ++i) {
                GameObject* c = s.Create("Coin", coins);
                c->SetLocalPosition({(static_cast<float>(i) - 1) * 1.6f, -0.4f, 0});
                BuildCoin(*c);
            }
            // While the holder is off its coins are neither seen nor collected, so a tank cannot
            // take them from an enemy that still stands.
            coins->SetActive(false);
            ce->coinHolder = coins;
            ce->shootSound = AddSound(&root, "shotEnemy", 0.6f);
            ce->explosionSound = AddSound(&root, "explosion", 0.85f);
            // These are addresses inside the shared templates, not copies, so a change to the
            // template reaches enemies that already exist.
            ce->bulletPrefab = &t->enemyBullet;
            ce->hitTextPrefab = &t->hitText;
        }};
}

// One builder serves both sides, differing in tag, sprite, script, sound and speed. The tag and
// sprite are captured as bare pointers and read when a shell is built later, so pass string
// literals, never the text of a temporary string.
Template MakeShell(const char* name, const char* tag, const char* sprite, bool enemy) {
    return {name, [tag, sprite, enemy](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = tag;
                auto* r = AddSprite(&root, sprite, 20, true);
                r->size = {1.1f, 0.46f};
                // A kinematic body with a trigger box: gravity and collisions do not deflect the
                // shell, and it reports touches instead of pushing tanks about.
                auto* rb = root.AddComponent<eng::RigidBody2D>();
                rb->isKinematic = true;
                AddBox(&root, {0.9f, 0.4f}, {}, true);
                // Hit and miss have separate effects. Both are children of the shell and travel
                // with it, so they must not be cut off by destroying the shell the moment it
                // lands.
                auto* hit = Sparks(s, &root, "HitSparks", enemy ? Color::Rgb(0xff7a50) : Color::Rgb(0xfff0a0), 1.6f);
                // A flash of fire plays with the sparks.
                Effect(s, &hit->gameObject(), "HitFlash", "fx_smoke", Color::Rgb(0xffd070), Color::Rgb(0x604030, 0), 6,
                       1.2f, 0.35f, 0.9f, 2.0f);
                auto* miss = Effect(s, &root, "Miss", "fx_smoke", Color::Rgb(0xd8d0c0, 0.8f), Color::Rgb(0x807870, 0),
                                    8, 1.5f, 0.5f, 0.6f, 1.6f);
                auto* sound = AddSound(&root, enemy ? "smallExplosion" : "hit", enemy ? 0.5f : 0.6f);
                // The two scripts are separate types, so the same fields are filled in twice; a
                // new one has to be added to both branches. The players' shells fly about 1.7
                // times as fast as the enemies'.
                if (enemy) {
                    auto* b = root.AddComponent<CooperativeModeEnemyBullet>();
                    b->spriteRenderer = r;
                    b->hitParticles = hit;
                    b->missParticles = miss;
                    b->explosionSound = sound;
                    b->speed = 14;
                } else {
                    auto* b = root.AddComponent<CooperativeModeBullet>();
                    b->spriteRenderer = r;
                    b->hitParticles = hit;
                    b->missParticles = miss;
                    b->explosionSound = sound;
                    b->speed = 24;
                }
            }};
}

// The templates build on the current game context's sprites and clips, so they belong to it too.
Templates& GetTemplates() {
    // The slot in the context is empty at first and is filled on the first call; later calls
    // return the same object, so the addresses handed out stay good when the scene is built again.
    auto& t = eng::GameContext::Current().Get<std::unique_ptr<Templates>>();
    if (t) return *t;
    // The object has to exist before the enemy templates are made, as they capture its address.
    // Holding it on the heap keeps that address fixed whatever happens to the slot.
    t = std::make_unique<Templates>();
    t->mine = {"Mine", [](GameObject& root) {
                   root.tag = "Mine";
                   auto* r = AddSprite(&root, "mine_forest", 2, true);
                   r->size = {2.2f, 1.1f};
                   // The trigger is a little smaller than the picture, so brushing the very edge
                   // of a mine does not count.
                   AddBox(&root, {2.0f, 1.0f}, {}, true);
               }};
    t->coin = {"Coin", BuildCoin};
    t->hitText = {"HitText", [](GameObject& root) {
                      auto* ft = root.AddComponent<eng::FloatingText>();
                      ft->color = Color::Rgb(0xff5a3c);
                      ft->riseSpeed = 3;
                      auto* wt = root.AddComponent<eng::WorldText>();
                      wt->size = 1.1f;
                      wt->order = kOverlay + 10;
                  }};
    t->bullet = MakeShell("CoopBullet", "PlayerBullet", "bullet_player", false);
    t->enemyBullet = MakeShell("CoopEnemyBullet", "EnemyBullet", "bullet_enemy", true);
    // These words go into both template and sprite names: set 1 with variant 2 makes
    // CoopEnemy_gray_2 from the sprite enemy_gray_2. The index also decides which groups get the
    // set.
    const char* sets[2] = {"forest", "gray"};
    for (size_t k = 0; k < 2; ++k)
        for (size_t i = 0; i < 3; ++i)
            t->enemies[k][i] =
                MakeEnemy(t.get(), std::string("CoopEnemy_") + sets[k] + "_" + std::to_string(i),
                          std::string("enemy_") + sets[k] + "_" + std::to_string(i), static_cast<int>(i), false);
    // Towers follow the three tanks in the muzzle numbering, so tower 0 is art kind 3 and tower 1
    // is kind 4.
    for (size_t i = 0; i < 2; ++i)
        t->towers[i] = MakeEnemy(t.get(), "CoopTower_" + std::to_string(i), "tower_gray_" + std::to_string(i),
                                 3 + static_cast<int>(i), true);
    return *t;
}

// ---- The players' tanks -------------------------------------------------------------------------

// One of the six displays: the campaign's hull and turret, with the drive and shot moves.
GameObject* BuildDisplay(eng::Scene& s, GameObject* holder, int i) {
    // The index picks hull, turret and layout together. The body is scaled here, so its children
    // use the layout's numbers unmultiplied, unlike the enemies' muzzle, which hangs on an
    // unscaled root.
    const std::string n = std::to_string(i);
    GameObject* body = s.Create("Tank" + n, holder);
    body->SetLocalScale({kScale, kScale, 1});
    AddSprite(body, "tank_body_" + n, 10, true);
    const TankArtLayout lay = GetTankArtLayout(i);
    // Child 0: the muzzle, where the shell appears.
    GameObject* muzzle = s.Create("ShootPos", body);
    // The muzzle hangs on the hull, not the turret, so the turret's mount has to be added in. A
    // mount of (0.2, 0.5) and a muzzle of (1, 0.1) give (1.2, 0.6), or (2.4, 1.2) in the world. It
    // is created before the turret to be child 0; keep that order.
    muzzle->SetLocalPosition({lay.turretMount.x + lay.muzzle.x, lay.turretMount.y + lay.muzzle.y, 0});
    GameObject* turret = s.Create("Turret", body);
    turret->SetLocalPosition({lay.turretMount.x, lay.turretMount.y, 0});
    AddSprite(turret, "tank_turret_" + n, 11, true);
    auto* anim = body->AddComponent<eng::Animator>();
    eng::AnimClip drive;
    drive.loop = true;
    drive.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.08f, {0, 0.04f, 0}, 0.4f, {1, 1}}, {0.16f, {0, 0, 0}, 0, {1, 1}}};
    anim->clips["animation=1"] = drive;
    // The shot: the hull sinks back as the gun takes the strain, then kicks.
    eng::AnimClip shoot;
    // The strain takes 0.4 seconds, the kick follows within 0.1, and the hull is back by 0.8.
    // Negative x is backwards, as these tanks face right.
    shoot.keys = {{0, {0, 0, 0}, 0, {1, 1}},
                  {0.4f, {-0.05f, -0.03f, 0}, 0, {1.03f, 0.96f}},
                  {0.5f, {-0.2f, 0, 0}, 0, {1, 1}},
                  {0.8f, {0, 0, 0}, 0, {1, 1}}};
    anim->clips["trigger:shoot"] = shoot;
    // Being under the muzzle, the flash belongs to its own display and appears at that tank's gun,
    // wherever the layout puts it.
    auto* flash = Effect(s, muzzle, "MuzzleFlash", "fx_muzzle", Color::Rgb(0xfff0b0), Color::Rgb(0xff8020, 0), 3, 1.2f,
                         0.14f, 0.9f, 0.5f);
    flash->direction = 0;
    flash->spread = 10;
    // Displays start switched off, and nothing in this builder turns one on, so a tank has no
    // picture until its choice is applied.
    body->SetActive(false);
    return body;
}

// Plain pointers to controls that the scene owns. BuildControls fills them in and BuildPlayer
// wires them to the tank, so the controls have to be built first.
struct PlayerUi {
    eng::VirtualJoystick* stick;
    eng::Button* shoot;
    eng::Image *shootImage, *indicator;
};

// Index 0 is player one. The tank keeps addresses into the templates and pointers to the controls
// and the controller. Its partner and lead limit are left unset, because the other tank may not
// exist yet; BuildCoop sets them once it has both.
CooperativePlayer* BuildPlayer(eng::Scene& s, const Templates& t, int index, Vec3 at, const PlayerUi& ui,
                               CooperativeController* cc) {
    const Color col = index == 0 ? kP1 : kP2;
    GameObject* root = s.Create(index == 0 ? "Player1" : "Player2");
    root->tag = "Player";
    root->SetPosition(at);
    auto* rb = root->AddComponent<eng::RigidBody2D>();
    rb->mass = 5;
    AddBox(root, {4.6f, 2.0f});
    AddSound(root, "shot", 0.8f);  // the shot: the tank's own source
    auto* p = root->AddComponent<CooperativePlayer>();
    p->cooperativeController = cc;
    p->tankSpeed = 7;
    GameObject* holder = s.Create("Tanks", root);
    // Displays are added in the chooser's order and number, so index i means the same tank here
    // and in the chooser's pictures and dots.
    for (int i = 0; i < coop::kChooserTanks; ++i) p->tanks.emplace_back(BuildDisplay(s, holder, i));
    // Over the tank: its player's marker, health and hearts.
    GameObject* marker = s.Create("Marker", root);
    // What floats over the tank is stacked by height: the bar at 2.2, hearts at 2.95, this marker
    // at 3.9 and damage numbers from 4.6. Moving one needs a look at its neighbours.
    marker->SetLocalPosition({0, 3.9f, 0});
    p->marker = marker;
    auto* mr = AddSprite(marker, index == 0 ? "coop_marker_1" : "coop_marker_2", kOverlay + 2);
    mr->size = {1.3f, 1.3f};
    GameObject* label = s.Create("Label", marker);
    label->SetLocalPosition({0, 0.14f, 0});
    auto* wt = label->AddComponent<eng::WorldText>();
    wt->text = index == 0 ? "P1" : "P2";
    wt->size = 0.62f;
    wt->color = kWhite;
    wt->order = kOverlay + 3;
    p->hpFill = WorldBar(s, root, {0, 2.2f, 0}, 3.4f, Color::Rgb(0x4cd04a));
    // The number of hearts comes from the player component's own default. Subtracting one centres
    // a row of three, at -0.85, 0 and 0.85; another count needs another offset.
    for (int h = 0; h < p->hearts; ++h) {
        GameObject* heart = s.Create("Heart" + std::to_string(h), root);
        heart->SetLocalPosition({(static_cast<float>(h) - 1) * 0.85f, 2.95f, 0});
        auto* hr = AddSprite(heart, "icon_heart", kOverlay + 2);
        hr->size = {0.75f, 0.75f};
        auto* hb = heart->AddComponent<eng::RigidBody2D>();
        // While not simulated, a heart simply rides on the tank. The gravity and free rotation set
        // below take effect once simulation is switched on, which makes a lost heart drop and
        // tumble.
        hb->simulated = false;
        hb->gravityScale = 2.5f;
        hb->freezeRotation = false;
        p->heartsImages.emplace_back(heart);
    }
    GameObject* hitPos = s.Create("HitTxtPos", root);
    hitPos->SetLocalPosition({0, 4.6f, 0});
    p->hitTxtPos = hitPos;
    p->hitTextPrefab = &t.hitText;
    // Exhaust behind the hull while it drives.
    auto* gas = Effect(s, root, "Gas", "fx_smoke", Color::Rgb(0xb0a898, 0.55f), Color::Rgb(0x807870, 0), 0, 1.0f, 0.6f,
                       0.4f, 1.1f);
    // With a burst of zero the smoke comes from the rate alone, so it can run for as long as the
    // tank drives. It leaves backwards and slightly up from the rear edge of the 4.6 wide box.
    gas->looping = true;
    gas->rate = 14;
    gas->direction = 160;
    gas->spread = 40;
    gas->order = -1900;  // behind every tank at any height, over the ground
    gas->gameObject().SetLocalPosition({-2.3f, -0.2f, 0});
    p->gasParticles = gas;
    // This and the next two effects have no parent, so they stay where something happened instead
    // of driving on with the tank. They have to be moved into place before they play. The tank's
    // own explosion is a child and needs no placing.
    p->coinParticles = Effect(s, nullptr, "CoinSparkle", "fx_spark", Color::Rgb(0xffe070), Color::Rgb(0xffe070, 0), 20,
                              4, 0.45f, 0.6f, 0.08f);
    p->taranParticles = Sparks(s, nullptr, "Taran", kWhite, 1.6f);
    p->mineParticles = Blast(s, nullptr, "MineBlast", 1.8f);
    p->tankDestroyParticles = Blast(s, root, "TankDestroy", 3.0f);
    // The other sounds go on a child, which leaves the shot as the single source on the root.
    GameObject* audio = s.Create("Audio", root);
    p->coinSound = AddSound(audio, "coin", 0.8f);
    p->taranSound = AddSound(audio, "hit", 0.8f);
    p->klickSound = AddSound(audio, "click", 0.7f);
    p->mineExplosionSound = AddSound(audio, "mine", 0.9f);
    p->bulletPrefab = &t.bullet;
    p->tankJoystick = ui.stick;
    p->shootBtn = ui.shoot;
    p->shootBtnImage = ui.shootImage;
    p->bulletIndicatorImage = ui.indicator;
    // The same tint and alpha that BuildControls gives the button's face, so the first switch back
    // from the pressed colour shows no jump.
    p->bulletNotPressedColor = {col.r, col.g, col.b, 0.92f};
    p->bulletPressedColor = Color::Rgb(0x59626c, 0.85f);
    p->IndicatorOn = Sprites::Get("dot_owned");
    p->IndicatorOff = Sprites::Get("dot_locked");
    // The method is named by a string, so renaming ShootBullet in the player's class breaks the
    // button without a compile error. The same holds for the other buttons of this scene.
    ui.shoot->onClick.push_back({p, "ShootBullet", {}});
    return p;
}

// ---- The HUD and the pop-ups ------------------------------------------------------------------

GameObject* Panel(eng::Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                  const char* sprite = "ui_panel") {
    GameObject* o = UIBuild::Element(s, parent, name, anchor, pos, size);
    auto* im = UIBuild::AddImage(o, Sprites::Get(sprite), c);
    // Slicing keeps the corners at their own size, so one sprite serves panels of very different
    // shapes.
    im->sliced = true;
    return o;
}

// The position counts from the parent's centre with y upward, whereas Panel lets the caller choose
// the anchor.
eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, const std::string& text,
                 float fontSize, Color c, eng::TextAlign align = eng::TextAlign::Center) {
    GameObject* o = UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    return UIBuild::AddText(o, text, fontSize, c, align);
}

eng::Image* Icon(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, float size, const char* sprite) {
    GameObject* o = UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, {size, size});
    auto* im = UIBuild::AddImage(o, Sprites::Get(sprite));
    im->preserveAspect = true;
    return im;
}

// A pop-up: a dimmed backdrop that catches every tap, a panel, a header band with the title.
GameObject* PopUp(eng::Scene& s, GameObject* canvas, const char* name, const char* title, Vec2 size,
                  eng::Text** titleOut = nullptr) {
    GameObject* root = UIBuild::Stretch(s, canvas, name);
    UIBuild::AddImage(root, eng::kNoSprite, Color::Black(0.6f), true);
    // BuildCoop looks this object up by name, and the finish screen does the same with the header,
    // so both names are part of the contract.
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, size, Color::Rgb(0x22303e, 0.98f));
    GameObject* band = Panel(s, panel, "Header", {0.5f, 1}, {0, -14}, {size.x - 28, 104}, Color::Rgb(0x31465a));
    // With its pivot at the top edge, the band's position measures the gap above it: it runs from
    // 14 to 118 below the panel's top. A centred pivot would push half of it out of the panel.
    band->GetComponent<eng::RectTransform>()->SetPivot({0.5f, 1});
    GameObject* tt = UIBuild::Stretch(s, band, "Title");
    auto* text = UIBuild::AddText(tt, title, 66, kGold);
    if (titleOut) *titleOut = text;
    // Pop-ups start hidden; one that should greet the player has to be switched on by its builder.
    root->SetActive(false);
    return root;
}

// A big pressable button calling `method` of `target`; its content goes on the returned face.
GameObject* BigButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size, Color c,
                      eng::Behaviour* target, const char* method, eng::Arg arg = {}, eng::Button** out = nullptr) {
    GameObject* o = UIBuild::Element(s, parent, name, {0.5f, 0.5f}, pos, size);
    auto* im = UIBuild::AddImage(o, Sprites::Get("ui_button"), c, true);
    im->sliced = true;
    auto* b = o->AddComponent<eng::Button>();
    b->onClick.push_back({target, method, std::move(arg)});
    if (out) *out = b;
    GameObject* face = UIBuild::Stretch(s, o, "Face");
    auto* rt = face->GetComponent<eng::RectTransform>();
    // The face is a tenth shorter than the button and moved up by half of that, so its top edge
    // still matches and the bottom lip stays free. On a 130 high button that is 13 shorter and 6.5
    // up, which centres the content on the raised part.
    rt->SetSizeDelta({0, -size.y * 0.1f});
    rt->SetAnchoredPosition({0, size.y * 0.05f});
    return face;
}

// A round button with an icon.
eng::Button* RoundButton(eng::Scene& s, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, float size,
                         Color c, const char* icon, eng::Image** faceOut = nullptr) {
    // The button comes back without a click handler; the caller adds one, as well as keys and pad
    // settings.
    GameObject* o = UIBuild::Element(s, parent, name, anchor, pos, {size, size});
    UIBuild::AddImage(o, Sprites::Get("ui_circle"), Color::Rgb(0x0c1218, 0.55f), true);
    auto* btn = o->AddComponent<eng::Button>();
    GameObject* fill = UIBuild::Stretch(s, o, "Face");
    // The coloured face is 14 smaller than the dark disc, which shows as a rim of 7 all round. It
    // is the face, not the disc, that goes out through faceOut, so recolouring it leaves the rim
    // alone.
    fill->GetComponent<eng::RectTransform>()->SetSizeDelta({-14, -14});
    auto* fi = UIBuild::AddImage(fill, Sprites::Get("ui_circle"), c);
    if (faceOut) *faceOut = fi;
    scenes::AddRing(s, o, Color::Rgb(0xffffff, 0.85f));
    GameObject* ic = UIBuild::Element(s, o, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
    UIBuild::AddImage(ic, Sprites::Get(icon))->preserveAspect = true;
    return btn;
}

// One player's controls on their half of the screen: a floating stick over the whole half and the gun
// button at its outer edge (player one's on the left, player two's on the right), with the ready lamp.
PlayerUi BuildControls(eng::Scene& s, GameObject* holder, int index) {
    PlayerUi ui{};
    const bool left = index == 0;
    const Color col = left ? kP1 : kP2;
    GameObject* zone = UIBuild::Stretch(s, holder, left ? "StickZonePl1" : "StickZonePl2");
    auto* zrt = zone->GetComponent<eng::RectTransform>();
    // The anchors split the screen down the middle, so the two zones never overlap. Stopping at
    // 0.82 of the height keeps the top strip free for the coins and the pause button.
    zrt->SetAnchorMin({left ? 0.0f : 0.5f, 0});
    zrt->SetAnchorMax({left ? 0.5f : 1.0f, 0.82f});
    ui.stick = zone->AddComponent<eng::VirtualJoystick>();
    ui.stick->keySet = left ? 2 : 3;
    ui.stick->pad = index;
    ui.stick->ownerHalf = index;
    ui.stick->restCenter = {-250, -150};  // player two's rests by the middle, clear of their gun
    GameObject* base = UIBuild::Element(s, zone, "Base", {0.5f, 0.5f}, {0, 0}, {280, 280});
    UIBuild::AddImage(base, Sprites::Get("ui_joy_base"), Color::Rgb(0xffffff, 0.6f));
    // The knob is tinted halfway between the player's colour and white: a red of 0.23 becomes
    // about 0.61.
    GameObject* knob = UIBuild::Element(s, zone, "Knob", {0.5f, 0.5f}, {0, 0}, {140, 140});
    UIBuild::AddImage(knob, Sprites::Get("ui_joy_knob"),
                      {col.r * 0.5f + 0.5f, col.g * 0.5f + 0.5f, col.b * 0.5f + 0.5f, 1});
    ui.stick->base = base;
    ui.stick->knob = knob;
    // Both guns sit 190 in from the right edge of their own half: player one's is anchored to the
    // bottom middle of the screen, player two's to the bottom right corner.
    ui.shoot = RoundButton(s, holder, left ? "ShootBtnPl1" : "ShootBtnPl2", {left ? 0.5f : 1.0f, 0}, {-190, 190}, 240,
                           {col.r, col.g, col.b, 0.92f}, "icon_shoot", &ui.shootImage);
    ui.shoot->ownerHalf = index;
    ui.shoot->act = eng::Button::Act::OnPress;  // the gun answers the thumb as it lands
    // Each gun has two keys, so pick new ones against the other player's and against the
    // chooser's, where A, D and the left and right arrows change tanks.
    ui.shoot->key = left ? eng::Key::Space : eng::Key::Enter;
    ui.shoot->key2 = left ? eng::Key::F : eng::Key::RightCtrl;
    ui.shoot->padButton = 0;
    ui.shoot->pad = index;
    GameObject* lamp = UIBuild::Element(s, &ui.shoot->gameObject(), "Ready", {0.5f, 1}, {0, 26}, {44, 44});
    // The lamp starts with the same sprite that BuildPlayer sets as IndicatorOn, so the gun shows
    // as ready from the first moment.
    ui.indicator = UIBuild::AddImage(lamp, Sprites::Get("dot_owned"));
    GameObject* tag = UIBuild::Element(s, &ui.shoot->gameObject(), "Player", {0.5f, 0}, {0, -6}, {160, 50});
    UIBuild::AddText(tag, left ? "P1" : "P2", 38, kWhite);
    return ui;
}

// One player's side of the chooser: the tank, arrows either side, the dots and the lock.
void BuildChooserSide(eng::Scene& s, GameObject* panel, CooperativeController* cc, int index) {
    const bool left = index == 0;
    const Color col = left ? kP1 : kP2;
    // At 330 either side of the middle and 600 wide, the halves leave a gap of 60 between them and
    // 70 to the edges of the 1400 wide pop-up.
    GameObject* side = Panel(s, panel, left ? "Pl1" : "Pl2", {0.5f, 0.5f}, {left ? -330.0f : 330.0f, 10}, {600, 520},
                             Color::Rgb(0x2c3d4f));
    Label(s, side, "Title", {0, 205}, {560, 70}, left ? "Player 1" : "Player 2", 54, col);
    // These references pick the side once, so the loop below fills either player's lists with the
    // same code. They must stay references, or the controller's lists would remain empty.
    auto& tanks = left ? cc->tanksPl1 : cc->tanksPl2;
    auto& dots = left ? cc->dotsPl1 : cc->dotsPl2;
    for (int i = 0; i < coop::kChooserTanks; ++i) {
        GameObject* t =
            UIBuild::Element(s, side, ("Tank" + std::to_string(i)).c_str(), {0.5f, 0.5f}, {0, 25}, {340, 212});
        UIBuild::AddImage(t, Sprites::Get("tank_icon_" + std::to_string(i)))->preserveAspect = true;
        // The pictures lie on top of each other in the same place, so at most one per side may be
        // on. They start off, and so do the marks on the dots.
        t->SetActive(false);
        tanks.emplace_back(t);
        // Subtracting 2.5 centres a row of six: the dots run from -140 to 140 in steps of 56.
        GameObject* d = UIBuild::Element(s, side, ("Dot" + std::to_string(i)).c_str(), {0.5f, 0.5f},
                                         {(static_cast<float>(i) - 2.5f) * 56, -170}, {40, 40});
        UIBuild::AddImage(d, Sprites::Get("dot_locked"));
        // Two things show on a dot: its own sprite tells locked from owned, and this child marks
        // the tank now on view. Keeping them apart lets either change without the other.
        GameObject* mark = UIBuild::Stretch(s, d, "Shown");
        UIBuild::AddImage(mark, Sprites::Get("dot_active"));
        mark->SetActive(false);
        dots.emplace_back(d);
    }
    // Over a locked tank: a shade, the padlock, and where to get it under the picture.
    GameObject* lock = UIBuild::Element(s, side, "Lock", {0.5f, 0.5f}, {0, 25}, {350, 220});
    auto* shade = UIBuild::AddImage(lock, Sprites::Get("ui_panel"), Color::Rgb(0x0c1218, 0.55f));
    shade->sliced = true;
    Icon(s, lock, "Icon", {0, 10}, 110, "icon_lock");
    Label(s, lock, "Note", {0, -138}, {560, 50}, "Unlock it in the garage", 34, kGold);
    lock->SetActive(false);
    (left ? cc->lockPl1 : cc->lockPl2) = lock;
    // Both arrows call the same method and differ in the argument, the step of -1 or 1 through the
    // tanks.
    const char* method = left ? "ChangeTankPl1" : "ChangeTankPl2";
    eng::Button* prev = nullptr;
    eng::Button* next = nullptr;
    GameObject* pf = BigButton(s, side, "Prev", {-235, 25}, {110, 150}, Color::Rgb(0x3c8cf0), cc, method, -1, &prev);
    Icon(s, pf, "Icon", {0, 0}, 70, "icon_back");
    GameObject* nf = BigButton(s, side, "Next", {235, 25}, {110, 150}, Color::Rgb(0x3c8cf0), cc, method, 1, &next);
    Icon(s, nf, "Icon", {0, 0}, 70, "icon_next");
    prev->key = left ? eng::Key::A : eng::Key::Left;
    next->key = left ? eng::Key::D : eng::Key::Right;
}

// The order matters, as later parts are wired to earlier ones. The finish comes early because it
// carries the controller, which the environments, controls, tanks and pop-ups need. Controls are
// built before the tanks that read them, and the camera's targets are set once both tanks exist.
void BuildCoop(eng::Scene& s) {
    Templates& t = GetTemplates();
    // Camera.
    GameObject* camObj = s.Create("Main Camera");
    camObj->SetPosition({10, 0, -10});
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->background = Color::Rgb(0x6aa0d8);
    auto* follow = camObj->AddComponent<CooperativeModeCamera>();

    // The finish, which carries the level's controller.
    GameObject* finish = s.Create("Finish");
    finish->SetPosition({kFinishX, (kTop + kBottom) * 0.5f, 0});
    auto* fr = AddSprite(finish, "coop_finish", 6);
    fr->size = {2.2f, kTop - kBottom + 1.5f};
    // The trigger is 22.5 high against a field of 18.5, so a tank cannot slip past above or below
    // it.
    AddBox(finish, {2, kTop - kBottom + 4}, {}, true);
    AddSound(finish, "click", 0.8f);  // the controller's own source: clicks
    auto* cc = finish->AddComponent<CooperativeController>();
    cc->minePrefab = &t.mine;
    cc->dotUnlocked = Sprites::Get("dot_owned");
    cc->dotLocked = Sprites::Get("dot_locked");
    cc->mineY = 6;

    // Environments: one is switched on at the start.
    GameObject* envis = s.Create("Envis");
    // The two lists run in parallel: entry i of the mine sprites belongs to environment i, so add
    // to both or neither.
    for (int i = 0; i < kCoopEnvironments; ++i) {
        cc->envi.emplace_back(BuildCoopEnvironment(s, envis, camObj, i));
        cc->mineSprites.push_back(Sprites::Get(std::string("mine_") + CoopEnvironmentBiome(i)));
    }
    // Walls: above and below the field, behind the start and past the finish.
    GameObject* walls = s.Create("Walls");
    // The boxes are 4 thick and centred 2 outside the field, which puts their inner faces exactly
    // on kTop and kBottom. They run from x -170 to 430, well beyond both ends.
    AddBox(s.Create("Top", walls), {600, 4}, {130, kTop + 2});
    AddBox(s.Create("Bottom", walls), {600, 4}, {130, kBottom - 2});
    // The inner face is at -12, behind the tanks' start at 0. The end wall stops them 12 units
    // past the finish's centre.
    AddBox(s.Create("Back", walls), {4, 40}, {-14, 0});
    AddBox(s.Create("End", walls), {4, 40}, {kFinishX + 14, 0});

    // Enemies along the way: groups of three tanks, with towers between them.
    GameObject* enemies = s.Create("Enemies");
    const float groupX[] = {45, 95, 145, 195, 238};
    for (size_t g = 0; g < std::size(groupX); ++g) {
        GameObject* holder = s.Create("EnemyHolder" + std::to_string(g), enemies);
        holder->SetPosition({groupX[g], -0.5f, 0});
        holder->AddComponent<EnemyTankHolder>()->cooperative = true;
        // Groups alternate between the two sets, so the first, third and fifth are forest and the
        // others gray. The three tanks share the holder's spot and start switched off; bringing
        // them out is up to the holder.
        for (size_t i = 0; i < 3; ++i)
            s.Instantiate(t.enemies[g % 2][i], {groupX[g], -0.5f, 0}, {}, holder)->SetActive(false);
    }
    // Each tower stands between two groups, such as 70 between 45 and 95. They alternate in kind
    // and in side, the first high at 5.5 and the next low at -5.5.
    const float towerX[] = {70, 120, 170, 218};
    for (size_t i = 0; i < std::size(towerX); ++i)
        s.Instantiate(t.towers[i % 2], {towerX[i], i % 2 ? -5.5f : 5.5f, 0});  // a root: it sorts by its own height

    // The HUD: coins at the top, the pause button; each player's controls on their half.
    GameObject* canvas = UIBuild::Canvas(s, "CoopCanvas", 10);
    GameObject* level = UIBuild::Stretch(s, canvas, "Level");
    GameObject* controls = UIBuild::Stretch(s, level, "Controls");
    PlayerUi ui1 = BuildControls(s, controls, 0);
    PlayerUi ui2 = BuildControls(s, controls, 1);
    GameObject* coins = Panel(s, controls, "Coins", {0.5f, 1}, {0, -60}, {260, 84}, Color::Rgb(0x10151c, 0.7f));
    Icon(s, coins, "Icon", {-80, 0}, 64, "icon_coin");
    cc->coinsTxt = Label(s, coins, "Count", {30, 0}, {160, 70}, "0", 50, kGold, eng::TextAlign::Left);
    eng::Button* pause =
        RoundButton(s, controls, "PauseBtn", {1, 1}, {-80, -70}, 110, Color::Rgb(0x31465a, 0.9f), "icon_pause");
    pause->key = eng::Key::Escape;
    pause->padButton = 2;
    pause->onClick.push_back({cc, "PauseGameOn", {}});
    // One switch hides sticks, guns, coins and the pause button together. They begin hidden
    // because the chooser opens first.
    controls->SetActive(false);
    cc->mainCanvasHolder = controls;

    // Both start level at x 0 and 8 units apart in height. With boxes 2 high that leaves 6 between
    // them, so neither pushes the other at the start.
    CooperativePlayer* p1 = BuildPlayer(s, t, 0, {0, 3.5f, 0}, ui1, cc);
    CooperativePlayer* p2 = BuildPlayer(s, t, 1, {0, -4.5f, 0}, ui2, cc);
    cc->pl1 = p1;
    cc->pl2 = p2;
    // The view is about 22 units wide behind the middle of the two tanks, at either zoom.
    p1->partner = p2;
    p2->partner = p1;
    p1->maxLead = p2->maxLead = 18;
    follow->target1 = &p1->gameObject();
    follow->target2 = &p2->gameObject();

    // Pop-ups.
    GameObject* pops = UIBuild::Canvas(s, "PopUps", 20);
    GameObject* chooser = PopUp(s, pops, "TankChooserPopUp", "Choose your tanks", {1400, 860});
    GameObject* cp = chooser->FindChild("Panel");
    BuildChooserSide(s, cp, cc, 0);
    BuildChooserSide(s, cp, cc, 1);
    eng::Button* start = nullptr;
    GameObject* sf =
        BigButton(s, cp, "StartBtn", {0, -340}, {440, 130}, Color::Rgb(0x43b84a), cc, "SetTanks", {}, &start);
    Label(s, sf, "Text", {0, 0}, {420, 80}, "Start", 60, kWhite);
    // Space and Enter are also the gun keys. The guns hang under the controls holder, which is off
    // while this scene opens, so starting the level does not fire a shot.
    start->key = eng::Key::Space;
    start->key2 = eng::Key::Enter;
    // PopUp leaves its root off, and this one has to be turned back on: it is the way into the
    // level.
    chooser->SetActive(true);
    cc->tankChooserPopUp = chooser;

    GameObject* pausePop = PopUp(s, pops, "PausePopUp", "Paused", {760, 640});
    GameObject* pp = pausePop->FindChild("Panel");
    eng::Button* resume = nullptr;
    GameObject* rf =
        BigButton(s, pp, "ResumeBtn", {0, 110}, {480, 130}, Color::Rgb(0x43b84a), cc, "PauseGameOff", {}, &resume);
    Label(s, rf, "Text", {0, 0}, {460, 80}, "Resume", 56, kWhite);
    // Escape is the pause button's key as well, so one key serves both ways; this button sits in a
    // pop-up that starts hidden.
    resume->key = eng::Key::Escape;
    // Two captions lie on the same face and neither is switched off here, so the controller has to
    // show one and hide the other before the pause screen is seen.
    GameObject* snd = BigButton(s, pp, "SoundBtn", {0, -45}, {480, 120}, Color::Rgb(0x3c8cf0), cc, "SwitchSound");
    GameObject* on = UIBuild::Element(s, snd, "On", {0.5f, 0.5f}, {0, 0}, {460, 80});
    UIBuild::AddImage(UIBuild::Element(s, on, "Icon", {0, 0.5f}, {70, 0}, {70, 70}), Sprites::Get("icon_sound_on"));
    UIBuild::AddText(UIBuild::Element(s, on, "Text", {0.5f, 0.5f}, {40, 0}, {320, 70}), "Sound on", 48, kWhite);
    GameObject* off = UIBuild::Element(s, snd, "Off", {0.5f, 0.5f}, {0, 0}, {460, 80});
    UIBuild::AddImage(UIBuild::Element(s, off, "Icon", {0, 0.5f}, {70, 0}, {70, 70}), Sprites::Get("icon_sound_off"));
    UIBuild::AddText(UIBuild::Element(s, off, "Text", {0.5f, 0.5f}, {40, 0}, {320, 70}), "Sound off", 48, kWhite);
    cc->soundOnImage = on;
    cc->soundOffImage = off;
    // Giving up calls the controller's Lose directly, so it needs no ending of its own.
    GameObject* gf = BigButton(s, pp, "GiveUpBtn", {0, -190}, {480, 120}, Color::Rgb(0xd8453a), cc, "Lose");
    Label(s, gf, "Text", {0, 0}, {460, 70}, "Give up", 52, kWhite);
    cc->PausePopUp = pausePop;

    // The finish screen: the title, the coins and kills, and the ways on.
    GameObject* fin = PopUp(s, pops, "FinishPopUp", "", {1040, 780});
    GameObject* fp = fin->FindChild("Panel");
    auto* fanim = fp->AddComponent<eng::Animator>();
    eng::AnimClip pop;
    // The pop lives on the panel, not the pop-up's root, so the dimmed backdrop keeps covering the
    // screen while the panel grows from 0.6 past full size and settles at 0.3 seconds.
    pop.keys = {{0, {0, 0, 0}, 0, {0.6f, 0.6f}}, {0.18f, {0, 0, 0}, 0, {1.05f, 1.05f}}, {0.3f, {0, 0, 0}, 0, {1, 1}}};
    fanim->clips["trigger:finish"] = pop;
    cc->finishAnimator = fanim;
    GameObject* header = fp->FindChild("Header");
    GameObject* win = UIBuild::Stretch(s, header, "WinImage");
    UIBuild::AddText(win, "Victory!", 70, Color::Rgb(0x7cff6a));
    win->SetActive(false);
    GameObject* lose = UIBuild::Stretch(s, header, "LoseImage");
    UIBuild::AddText(lose, "Defeat", 70, Color::Rgb(0xff6a5a));
    lose->SetActive(false);
    cc->winImage = win;
    cc->loseImage = lose;
    GameObject* card = Panel(s, fp, "Result", {0.5f, 0.5f}, {0, 50}, {900, 290}, Color::Rgb(0x2c3d4f));
    // Two columns: the label over the icon and the number side by side.
    Label(s, card, "CoinsLabel", {-220, 100}, {360, 60}, "Coins", 46, kGrey);
    Icon(s, card, "CoinIcon", {-300, -20}, 100, "icon_coin");
    cc->finishCoinsTxt = Label(s, card, "Coins", {-120, -20}, {220, 100}, "0", 80, kGold, eng::TextAlign::Left);
    // The doubled amount has no video to pay it here: kept, not shown.
    cc->finishRewardADSCoinsTxt = Label(s, card, "CoinsX2", {-220, -120}, {300, 50}, "0", 36, kGrey);
    cc->finishRewardADSCoinsTxt->gameObject().SetActive(false);
    Label(s, card, "KillsLabel", {220, 100}, {360, 60}, "Kills", 46, kGrey);
    Icon(s, card, "KillIcon", {140, -20}, 96, "icon_shoot");
    cc->kilsTxt = Label(s, card, "Kills", {320, -20}, {220, 100}, "0", 80, kWhite, eng::TextAlign::Left);
    // Leaving belongs to the finish screen: back to the menu, or the same level again.
    GameObject* fade = UIBuild::Canvas(s, "Fade", 40);
    GameObject* black = UIBuild::Stretch(s, fade, "Black");
    // Fully transparent to begin with, so the topmost canvas hides nothing until a transition
    // darkens it.
    auto* blackImg = UIBuild::AddImage(black, eng::kNoSprite, Color::Black(0));
    auto* fc = fade->AddComponent<FinishController>();
    fc->blackBg = blackImg;
    GameObject* mf = BigButton(s, fp, "MenuBtn", {-230, -270}, {400, 130}, Color::Rgb(0x3c8cf0), fc, "SceneTransition",
                               std::string("Menu"));
    Label(s, mf, "Text", {0, 0}, {380, 80}, "Menu", 56, kWhite);
    eng::Button* again = nullptr;
    // The scene's name goes along as a string and has to match the one RegisterCoopScene uses, or
    // the level cannot be loaded again.
    GameObject* af = BigButton(s, fp, "AgainBtn", {230, -270}, {400, 130}, Color::Rgb(0x43b84a), fc, "SceneTransition",
                               std::string("Cooperative"), &again);
    Label(s, af, "Text", {0, 0}, {380, 80}, "Play again", 56, kWhite);
    cc->finishScreen = fin;

    // Sounds.
    GameObject* audio = s.Create("Audio");
    // The music starts at volume zero and loops; the controller holds the source, so raising the
    // volume is left to it.
    cc->music = AddSound(audio, "music_coop", 0, true);
    cc->music->Play();
    // These two clips come from the co-op sound set through CoopSound, so the sources are put
    // together by hand instead of through AddSound.
    cc->winSound = audio->AddComponent<eng::AudioSource>();
    cc->winSound->clip = CoopSound("coopWin");
    cc->winSound->volume = 0.8f;
    cc->loseSound = audio->AddComponent<eng::AudioSource>();
    cc->loseSound->clip = CoopSound("coopLose");
    cc->loseSound->volume = 0.8f;
}

}  // namespace

// This stores the builder under its name and builds nothing yet; it has to run before a scene
// called "Cooperative" is asked for.
void RegisterCoopScene() { eng::Engine::RegisterScene("Cooperative", BuildCoop); }

}  // namespace game
