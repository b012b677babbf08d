// The campaign battle: camera, backgrounds of the six biomes, the player's tank with its twelve bodies,
// the templates of the level, and the HUD.
#include "scenes/battle_scene.h"

#include <array>
#include <memory>
#include <string>

#include "battle/battle_controller.h"
#include "battle/companions.h"
#include "battle/enemy_tank.h"
#include "platform/engine.h"
#include "scenes/parallax.h"
#include "scenes/sounds.h"
#include "shell/ad_settings.h"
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

eng::AudioSource* AddSound(GameObject* o, const char* clip, float volume = 1, bool loop = false) {
    auto* a = o->AddComponent<eng::AudioSource>();
    a->clip = FindSound(clip);
    a->volume = volume;
    a->loop = loop;
    return a;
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

// Templates live as long as the program: scenes refer to them by pointer.
struct Templates {
    std::array<Template, kBiomeCount> envi, limitsUp, limitsDown;
    std::array<std::array<Template, 3>, 5> enemies;
    std::array<std::array<Template, 2>, 5> towers;
    std::array<Template, 5> bosses;
    Template mine, coin, heal, extraHeal, barrier, hitText, healText, bullet, extraBullet, rifle;
};

Template MakeEnemy(const std::string& name, const std::string& sprite, bool isBoss, bool tower) {
    return {name, [sprite, isBoss, tower](GameObject& root) {
                eng::Scene& s = root.scene();
                root.tag = "Enemy";
                auto* ec = root.AddComponent<EnemyTankController>();
                ec->boss = isBoss;
                // Child 0: the body, facing the player (left).
                GameObject* body = s.Create("Body", &root);
                auto* r = AddSprite(body, sprite, 10, true);
                r->flipX = true;
                ec->animator = body->AddComponent<eng::Animator>();
                Vec2 size = r->WorldSizeOf();
                AddBox(&root, {size.x * 0.85f, size.y * 0.7f}, {0, -size.y * 0.1f});
                // Health bar over the unit.
                GameObject* bar = s.Create("HpBar", &root);
                bar->SetLocalPosition({0, size.y * 0.5f + 0.35f, 0});
                auto* back = AddSprite(bar, "ui_bar", 400);
                back->size = {1.6f, 0.26f};
                back->color = Color::Rgb(0x1a1a1a, 0.8f);
                GameObject* fillObj = s.Create("Fill", bar);
                fillObj->SetLocalPosition({-0.76f, 0, 0});
                auto* fill = AddSprite(fillObj, "ui_bar", 401);
                fill->size = {1.52f, 0.18f};
                fill->color = Color::Rgb(0xe8402a);
                // The bar shrinks from the left: pivot the fill sprite's quad by its left edge.
                GameObject* hitPos = s.Create("HitTxtPos", &root);
                hitPos->SetLocalPosition({0, size.y * 0.5f + 0.9f, 0});
                ec->hitTxtPos = hitPos;
                GameObject* muzzle = s.Create("ShootPos", &root);
                muzzle->SetLocalPosition({-size.x * 0.5f, size.y * 0.12f, 0});
                muzzle->SetEuler({0, 0, 180});
                ec->shootPos = muzzle;
                if (isBoss) {
                    GameObject* b1 = s.Create("Barrel1", &root);
                    b1->SetLocalPosition({-size.x * 0.5f, size.y * 0.2f, 0});
                    GameObject* b2 = s.Create("Barrel2", &root);
                    b2->SetLocalPosition({-size.x * 0.5f, -size.y * 0.05f, 0});
                    ec->shootBarell1Pos = b1;
                    ec->shootBarell2Pos = b2;
                }
                ec->tankDestroyParticles = AddEffect(s, &root, "Explosion", {});
                Explosion(ec->tankDestroyParticles);
                ec->hittedParticles = AddEffect(s, &root, "HitSparks", {0, 0.2f, 0});
                Sparks(ec->hittedParticles, Color::Rgb(0xfff0a0));
                ec->burnParicles = AddEffect(s, &root, "Burn", {0, 0.3f, 0});
                ec->shootParticles = AddEffect(s, muzzle, "Muzzle", {});
                Sparks(ec->shootParticles, Color::Rgb(0xffc040));
                ec->shootSound = AddSound(&root, "shotEnemy", 0.7f);
                ec->explosionSound = AddSound(&root, "explosion", 0.9f);
                ec->hittedSound = AddSound(&root, "hit", 0.7f);
                if (isBoss) ec->bossSound = AddSound(&root, "levelUp", 0.8f);
                (void)tower;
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
                                                   auto* r = AddSprite(art, "border_up_" + bn, -20);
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
    for (int k = 0; k < 5; ++k) {
        std::string sn = kSetNames[k];
        for (int i = 0; i < 3; ++i)
            t->enemies[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                MakeEnemy("Enemy_" + sn + "_" + std::to_string(i), "enemy_" + sn + "_" + std::to_string(i), false, false);
        for (int i = 0; i < 2; ++i)
            t->towers[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                MakeEnemy("Tower_" + sn + "_" + std::to_string(i), "tower_" + sn + "_" + std::to_string(i), false, true);
        t->bosses[static_cast<size_t>(k)] = MakeEnemy("Boss_" + sn, "boss_" + sn, true, false);
    }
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
                           c->tag = "Coin";
                           c->SetLocalPosition({(static_cast<float>(i) - (n - 1) * 0.5f) * 0.9f, 0, 0});
                           AddSprite(c, "coin", 4, true);
                           AddBox(c, {0.7f, 0.7f}, {}, true);
                       }
                       group->SetActive(false);
                   }
                   root.AddComponent<CoinsHolder>();
               }};
    auto pickup = [](const char* name, const char* sprite, Vec2 size) {
        return Template{name, [sprite, size](GameObject& root) {
                            AddSprite(&root, sprite, 4, true);
                            AddBox(&root, size, {}, true);
                        }};
    };
    t->heal = pickup("Heal", "heal", {0.8f, 0.8f});
    t->extraHeal = pickup("ExtraHeal", "heal_big", {1.2f, 1.2f});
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
    auto shell = [](const char* name, const char* sprite, const char* tag) {
        return Template{name, [sprite, tag](GameObject& root) {
                            root.tag = tag;
                            AddSprite(&root, sprite, 20);
                            auto* rb = root.AddComponent<eng::RigidBody2D>();
                            rb->isKinematic = true;
                            AddBox(&root, {0.5f, 0.22f}, {}, true);
                        }};
    };
    t->bullet = shell("Bullet", "bullet_player", "PlayerBullet");
    t->extraBullet = shell("ExtraBullet", "bullet_player", "PlayerBullet");
    t->rifle = shell("RiffleBullet", "bullet_player", "Riffle");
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
        auto* skyR = AddSprite(sky, "bg_sky_" + bn, -100);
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
            auto* r = AddSprite(tile, "bg_far_" + bn, -90);
            r->size = {40.02f, 10};
            farP->tiles.push_back(tile);
        }
        // The ground the tanks drive on: world-fixed tiles along the whole battle.
        for (float x = -40; x < 1120; x += 25) {
            GameObject* g = s.Create("Ground", bg);
            g->SetPosition({x, -1.6f, 0});
            auto* r = AddSprite(g, "ground_" + bn, -80);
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
    // 0 bullet spawn, 1 muzzle flash, 2 ability spawn, 3 turret.
    GameObject* born = s.Create("BulletBornPos", body);
    born->SetLocalPosition({size.x * 0.62f, size.y * 0.42f, 0});
    auto* flash = AddEffect(s, body, "MuzzleFlash", {size.x * 0.62f, size.y * 0.42f, 0});
    Sparks(flash, Color::Rgb(0xffd070));
    flash->direction = 0;
    flash->spread = 50;
    GameObject* ability = s.Create("AbilityShootPos", body);
    ability->SetLocalPosition({size.x * 0.3f, size.y * 0.9f, 0});
    GameObject* turret = s.Create("Turret", body);
    turret->SetLocalPosition({-size.x * 0.05f, size.y * 0.38f, 0});
    AddSprite(turret, "tank_turret_" + n, 11, true);
    auto* recoil = turret->AddComponent<eng::Animator>();
    eng::AnimClip kick;
    kick.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.05f, {-0.18f, 0, 0}, 0, {1, 1}}, {0.25f, {0, 0, 0}, 0, {1, 1}}};
    recoil->clips["trigger:Shoot"] = kick;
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
    GameObject *continuePopUp, *finishPopUp, *pausePopUp, *skillCanvas;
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

GameObject* PopUp(eng::Scene& s, GameObject* canvas, const char* name, const char* title) {
    GameObject* root = eng::UIBuild::Stretch(s, canvas, name);
    eng::UIBuild::AddImage(root, eng::kNoSprite, Color::Black(0.55f), true);
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 620}, Color::Rgb(0x24303c, 0.96f));
    GameObject* t = eng::UIBuild::Element(s, panel, "Title", {0.5f, 1}, {0, -70}, {820, 90});
    eng::UIBuild::AddText(t, title, 64, Color::Rgb(0xffe27a));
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
    h.moveNextArrow->SetActive(false);
    // Pop-ups, above the HUD.
    GameObject* pops = UIBuild::Canvas(s, "PopUps", 20);
    h.continuePopUp = PopUp(s, pops, "ContinuePopUp", "Continue?");
    h.finishPopUp = PopUp(s, pops, "FinishPopUp", "Victory!");
    h.pausePopUp = PopUp(s, pops, "PausePopUp", "Paused");
    h.skillCanvas = PopUp(s, pops, "SkillCanvas", "Choose a skill");
    return h;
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
    AddSprite(ice, "ice_block", 30, true);
    ice->SetActive(false);
    GameObject* shieldObj = s.Create("Shield", tank);
    shieldObj->tag = "Shield";
    AddSprite(shieldObj, "shield_bubble", 31, true);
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
    bc->enviDestroyParticles = AddEffect(s, nullptr, "EnviDestroy", {});
    Explosion(bc->enviDestroyParticles);
    bc->taranParticles = AddEffect(s, tank, "Taran", {1.4f, 0, 0});
    Sparks(bc->taranParticles, Color::Rgb(0xffffff));
    bc->mineParticles = AddEffect(s, nullptr, "MineBlast", {});
    Explosion(bc->mineParticles);
    bc->canShootPartcls = AddEffect(s, tank, "CanShoot", {1.6f, 0.4f, 0});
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
    bc->timerCountSound = AddSound(audio, "tick");
    // HUD.
    Hud h = BuildHud(s);
    bc->mainCanvas = h.canvas;
    bc->hpFill = h.hpFill;
    bc->hpTxt = h.hpTxt;
    bc->energyFill = h.energyFill;
    bc->progressFill = h.progressFill;
    bc->shootBtn = h.shoot;
    bc->shootBtnFill = h.shootFill;
    bc->abilityBtn = h.ability;
    bc->abilityBtnFill = h.abilityFill;
    bc->btnAbilityImage = h.abilityIcon;
    bc->tankJoystick = h.stick;
    bc->demoJoustick = h.demoStick;
    bc->tutorialMove = h.tutorialMove;
    bc->tutorialAbility = h.tutorialAbility;
    bc->moveNextArrow = h.moveNextArrow;
    bc->continuePopUp = h.continuePopUp;
    bc->finishPopUp = h.finishPopUp;
    bc->PausePopUp = h.pausePopUp;
    bc->skillCanvas = h.skillCanvas;
    // A wall behind the start, so the field has a left end.
    GameObject* back = s.Create("BackWall");
    back->SetPosition({-12, 0, 0});
    AddBox(back, {2, 16});
}

}  // namespace

void RegisterBattleScene() { eng::Engine::RegisterScene("Battle", BuildBattle); }

}  // namespace game
