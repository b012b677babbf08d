// The campaign battle: camera, backgrounds of the six biomes, the player's tank with its twelve bodies,
// the templates of the level, and the HUD.
#include "scenes/battle_scene.h"

#include <array>
#include <memory>
#include <string>

#include "assets/sounds.h"
#include "platform/engine.h"
#include "scenes/battle_build.h"
#include "shell/ad_settings.h"

namespace game {

namespace {

using namespace battle_build;

// The order of the steps matters: objects and effects are made first, then handed to the
// BattleController as plain pointers, and the later builders read what has been set on it by then.
// A new part has to be created before the line that stores it.
void BuildBattle(eng::Scene& s) {
    // The first call in a game context builds the whole set, later ones return the same one. Every
    // template pointer stored below points into that set, so it holds as long as the context keeps
    // it.
    Templates& t = GetTemplates();
    // Camera.
    GameObject* camObj = s.Create("Main Camera");
    camObj->SetPosition({4, 0, -10});
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->background = Color::Rgb(0x6aa0d8);
    // Backgrounds of the six biomes; the battle switches one on.
    GameObject* bgHolder = s.Create("BackGroundEnvis");
    // The camera object has to exist by now, because each parallax layer stores a pointer to it.
    BuildBackgrounds(s, bgHolder, camObj);
    // The gate and its effect.
    GameObject* gates = s.Create("Gates");
    auto* gr = AddSprite(gates, "gate", 6);
    // Three units taller than the field is high, so the picture runs past both the upper and the
    // lower edge.
    gr->size = {2.2f, kFieldTop - kFieldBottom + 3.0f};
    // Made without a parent, so the effect is not tied to the gate object and does not vanish if
    // that is switched off.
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
    // Bodies are made in index order because they are later found by child number:
    // BuildAbilityLooks takes children 0 and 6 of the holder, and child 2 of each, for the rifle
    // sparks. Another child put in before them would shift these numbers.
    for (int i = 0; i < kTankCount; ++i) BuildTankBody(s, holder, i);
    GameObject* hitPos = s.Create("HitTxtPos", tank);
    hitPos->SetLocalPosition({0, 1.5f, 0});
    GameObject* healPos = s.Create("HealTxtPos", tank);
    healPos->SetLocalPosition({0.6f, 1.8f, 0});
    GameObject* ice = s.Create("IceBlock", tank);
    // Order 30 lies over the body at 10 and the turret at 11; the shield bubble at 31 lies over
    // the ice in turn.
    auto* iceR = AddSprite(ice, "ice_block", 30, true);
    iceR->color = {1, 1, 1, 0.92f};
    // Shards burst off as the tank freezes over, and a cold mist hangs on it.
    auto* frost = AddFx(s, ice, "Frost", fx::kFrostShards, {0, 0.2f, 0});
    // Being under the ice block, shards and mist are both switched on and off together with it.
    AddFx(s, &frost->gameObject(), "Mist", fx::kFrostMist, {0, 0.2f, 0});
    ice->SetActive(false);
    GameObject* shieldObj = s.Create("Shield", tank);
    shieldObj->tag = "Shield";
    AddSprite(shieldObj, "shield_bubble", 31, true);
    AddBox(shieldObj, {3.2f, 2.4f}, {}, true);  // enemy shells stop here while it is up
    shieldObj->SetActive(false);
    auto* burn = AddFx(s, tank, "Burn", fx::kTankBurn, {0, 0.5f, 0});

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
    // Unlike the tank's own blast, this one and the mine blast get no parent, so they do not
    // travel with the tank.
    bc->enviDestroyParticles = AddEffect(s, nullptr, "EnviDestroy", {});
    Explosion(bc->enviDestroyParticles);
    bc->taranParticles = AddEffect(s, tank, "Taran", {1.4f, 0, 0});
    Sparks(bc->taranParticles, Color::Rgb(0xffffff));
    bc->mineParticles = AddEffect(s, nullptr, "MineBlast", {});
    Explosion(bc->mineParticles);
    // The gun is loaded and has a target: a soft golden glow at the muzzle.
    bc->canShootPartcls = AddFx(s, tank, "CanShoot", fx::kReadyGlow, {1.5f, 0.45f, 0});
    // Templates.
    bc->coinPrefab = &t.coin;
    // Only addresses are stored, here and below; nothing is built until a template is used to
    // create an object.
    bc->healPrefab = &t.heal;
    bc->extraHealPrefab = &t.extraHeal;
    bc->mine = &t.mine;
    bc->barrierPrefab = &t.barrier;
    bc->bulletPrefab = &t.bullet;
    bc->extrabulletPrefab = &t.extraBullet;
    bc->riffleRbPrefab = &t.rifle;
    bc->hitTxtParticlesPrefab = &t.hitText;
    bc->healTxtParticlesPrefab = &t.healText;
    // The index is the biome: 0 forest, 1 desert, 2 jungle, 3 deadland, 4 snow, 5 lava.
    // GetTemplates fills these arrays in the order of kBiomeNames, so reordering the names would
    // swap the scenery without a compile error.
    bc->forestEnvi = &t.envi[0], bc->desertEnvi = &t.envi[1], bc->jungleEnvi = &t.envi[2];
    bc->deadlandEnvi = &t.envi[3], bc->snowEnvi = &t.envi[4], bc->lavaEnvi = &t.envi[5];
    bc->forestLimitsUp = &t.limitsUp[0], bc->forestLimitsDown = &t.limitsDown[0];
    bc->desertLimitsUp = &t.limitsUp[1], bc->desertimitsDown = &t.limitsDown[1];
    bc->jungleLimitsUp = &t.limitsUp[2], bc->jungleimitsDown = &t.limitsDown[2];
    bc->deadlandLimitsUp = &t.limitsUp[3], bc->deadlandLimitsDown = &t.limitsDown[3];
    bc->snowLimitsUp = &t.limitsUp[4], bc->snowLimitsDown = &t.limitsDown[4];
    bc->lavaLimitsUp = &t.limitsUp[5], bc->lavaLimitsDown = &t.limitsDown[5];
    // The arrays are taken by reference because the result holds addresses of their elements; a
    // copy would leave the pointers dangling. The array length is part of the type, hence a second
    // helper for pairs.
    auto list = [](std::array<Template, 3>& a) { return std::vector<const Template*>{&a[0], &a[1], &a[2]}; };
    auto list2 = [](std::array<Template, 2>& a) { return std::vector<const Template*>{&a[0], &a[1]}; };
    // Enemies go by five template sets, not by the six biomes, so the numbers differ: snow is 3
    // here but 4 among the borders and obstacles, and lava is 4 instead of 5.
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
    // Pushed in tank order, so the position in the list is the tank's number.
    for (int i = 0; i < kTankCount; ++i)
        bc->abilityBtnsSprites.push_back(Sprites::Get("icon_ability_" + std::to_string(i)));
    // Sounds.
    GameObject* audio = s.Create("Audio");
    // The loop is set up with volume 0, so it stays silent until its volume is raised.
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
    // Needs the shield already stored in the controller and the tank bodies already built, as it
    // adds to both. Moved above those steps, it would skip the shield's shimmer and chime.
    BuildAbilityLooks(s, bc, tank, holder, camObj, audio);
    bc->timerCountSound = AddSound(audio, "tick");
    // HUD.
    Hud h = BuildHud(s);
    bc->mainCanvas = h.canvas;
    bc->hpFill = h.hpFill;
    bc->hpTxt = h.hpTxt;
    bc->energyFill = h.energyFill;
    bc->progressFill = h.progressFill;
    // Loaded and ready: each bar fills only while its button reloads.
    auto wire = [bc](eng::Button* b, eng::Image* fill, const char* method) {
        // The handler is given by name as text, so renaming Shoot or UseAbility in the controller
        // has to be repeated in the two calls below; the compiler will not notice.
        b->onClick.push_back({eng::Ref<eng::Behaviour>(bc), method, {}});
        fill->fillAmount = 0;
    };
    wire(h.shoot, h.shootFill, "Shoot");
    wire(h.ability, h.abilityFill, "UseAbility");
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
    bc->skillCanvas = h.skillCanvas;
    BuildSkillPopUp(s, h.skillCanvas, h.canvas, bc);
    BuildEndPopUps(s, h.pops, bc, h.pause);
    // A wall behind the start, so the field has a left end.
    GameObject* back = s.Create("BackWall");
    // The box is 2 wide around x = -12, so its right face, where the tank stops, is at x = -11.
    back->SetPosition({-12, 0, 0});
    AddBox(back, {2, 16});
}

}  // namespace

// Ties the name "Battle" to the builder; this has to run before a scene of that name is asked for.
void RegisterBattleScene() { eng::Engine::RegisterScene("Battle", BuildBattle); }

// The templates belong to the current game context, so the pointers are taken afresh at each call.
BattleContent SharedBattleContent() {
    // Builds the templates if this context has none yet, so other modes can call this without the
    // campaign battle having been built first.
    Templates& t = GetTemplates();
    BattleContent b;
    for (size_t k = 0; k < 5; ++k) {
        for (size_t i = 0; i < 3; ++i) b.enemies[k][i] = &t.enemies[k][i];
        for (size_t i = 0; i < 2; ++i) b.towers[k][i] = &t.towers[k][i];
    }
    // Borders and obstacles are indexed by the six biomes, while the enemies and towers above use
    // the five template sets; one index must not be used for the other.
    for (size_t i = 0; i < 6; ++i) b.limitsUp[i] = &t.limitsUp[i], b.limitsDown[i] = &t.limitsDown[i], b.envi[i] = &t.envi[i];
    b.mine = &t.mine, b.hitText = &t.hitText, b.bullet = &t.bullet, b.fireBall = &t.fireBall;
    return b;
}

// Makes the internal builder reachable for code that sees only the scene header. The caller has to
// switch on the backdrop it wants.
void BuildBiomeBackdrops(eng::Scene& s, GameObject* holder, GameObject* cam) { BuildBackgrounds(s, holder, cam); }

}  // namespace game
