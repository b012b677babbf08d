/*
 * Builds the parts that the classic scenes are put together from: the world, the tank, the hearts,
 * the coins, the on-screen controls and the finish screen. The templates behind them come from
 * GetContent, which adapts the battle's units, mines and shells on first use and then returns the
 * same set for the current game context. The builders return handles that the caller passes to its
 * controller, and BuildFinish also binds its own buttons. BuildHearts needs a camera, which
 * BuildWorld makes. Two small tables turn a stage number into a backdrop and a set of units.
 */
#include "scenes/classic_world.h"

#include <memory>
#include <string>

#include "battle/bullet.h"
#include "battle/companions.h"
#include "battle/enemy_holders.h"
#include "battle/enemy_tank.h"
#include "classic/main_battle_controller.h"
#include "menu/widgets.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "assets/art_classic.h"
#include "scenes/battle_scene.h"
#include "scenes/scene_parts.h"
#include "assets/sounds.h"
#include "shell/rewarded_ads.h"
#include "shell/transition.h"

namespace game::classic {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::Template;
using eng::Vec2;
using eng::Vec3;
using namespace ui;
using scenes::AddBox;
using scenes::AddSprite;

namespace {

// Maps a stage to its place in kBiomeName: stage 2 gives 4, "snow", and stage 3 gives 5, "lava".
// Jungle and deadland belong to no stage.
const int kBiomeOfStage[kStages] = {0, 1, 4, 5};
// Maps a stage to its place in the battle's lists of enemies and towers. These are numbered
// differently from the biomes: stage 2 is set 3 but biome 4, so the two results must not be
// swapped.
const int kSetOfStage[kStages] = {0, 1, 3, 4};
const char* const kBiomeName[6] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};

eng::ParticleEffect* Effect(eng::Scene& s, GameObject* parent, const char* name, const char* sprite, Color from,
                            Color to, int burst, float speed, float life, float size0, float size1) {
    return scenes::AddBurst(s, parent, name, sprite, from, to, burst, speed, life, size0, size1, 680, 8);
}

// A campaign unit made for the run: its loot is the run's coin, nothing else.
Template RunUnit(const Template* base, const Template* coin) {
    // The base builder is copied into the new template, but the coin is kept as a bare pointer and
    // must outlive every unit made from it. The base runs first because the lines after it
    // overwrite the drops it has set. A unit without an EnemyTankController is left as the base
    // made it.
    return {base->name, [b = base->build, coin](GameObject& root) {
                b(root);
                if (auto* ec = root.GetComponent<EnemyTankController>()) {
                    ec->energyPrefab = ec->healDropPrefab = ec->gemsPrefab = ec->partsPrefab = nullptr;
                    ec->coinPrefab = coin;
                }
            }};
}

}  // namespace

// A number outside the stages is treated as stage 0, so -1 gives the forest. StageSet falls back
// in the same way.
int StageBiome(int stage) { return kBiomeOfStage[stage >= 0 && stage < kStages ? stage : 0]; }
int StageSet(int stage) { return kSetOfStage[stage >= 0 && stage < kStages ? stage : 0]; }

// Built from the battle's templates, which belong to the current game context: so does this.
const Content& GetContent() {
    // The slot belongs to the context, so another context fills its own. The content is held by
    // pointer and keeps its address, which the units rely on for their coin.
    auto& c = eng::GameContext::Current().Get<std::unique_ptr<Content>>();
    // The function is written and called on the spot, so the whole set is built once, on the first
    // request, and later calls skip straight to the return.
    if (!c) c = [] {
        auto t = std::make_unique<Content>();
        const BattleContent bc = SharedBattleContent();
        // The coin is filled in first because the enemies and towers below take its address for
        // their drops.
        t->coin = {"Coin", [](GameObject& root) {
                       eng::Scene& s = root.scene();
                       root.tag = "Coin";
                       AddBox(&root, {0.8f, 0.8f}, {}, true);
                       // The picture is a child of its own, so the hover moves and squeezes only
                       // the look while the pickup box on the root keeps still.
                       GameObject* look = s.Create("Look", &root);
                       AddSprite(look, "coin", 4, true)->size = {0.75f, 0.75f};
                       // The last key equals the first, so the motion closes without a jump: at
                       // 0.45 the coin is 0.12 higher and 0.8 as wide, and at 0.9 it is back at
                       // rest.
                       scenes::AddHover(look, {{0, {0, 0, 0}, 0, {1, 1}},
                                               {0.45f, {0, 0.12f, 0}, 0, {0.8f, 1}},
                                               {0.9f, {0, 0, 0}, 0, {1, 1}}});
                   }};
        for (int st = 0; st < kStages; ++st) {
            const std::string bn = kBiomeName[StageBiome(st)];
            const Template* base = bc.mine;
            // The name is captured by value, since the loop's own string is gone by the time a
            // mine is built.
            t->mine[st] = {"Mine", [b = base->build, bn](GameObject& root) {
                               b(root);
                               // The stage's own mine, whatever biome the campaign last played.
                               if (auto* mc = root.GetComponent<MineController>())
                                   mc->sprites = {Sprites::Get("mine_" + bn)};
                               // The renderer already carries the picture that the base builder
                               // chose, so it is replaced along with the controller's list.
                               if (auto* r = root.GetComponent<eng::SpriteRenderer>())
                                   r->sprite = Sprites::Get("mine_" + bn);
                           }};
            const int set = StageSet(st);
            std::vector<Template> units;
            for (int i = 0; i < 3; ++i)
                units.push_back(RunUnit(bc.enemies[static_cast<size_t>(set)][static_cast<size_t>(i)], &t->coin));
            // Each holder keeps its own copy of three units. They are made as children at its
            // centre, all switched off, and the EnemyTankHolder is added last, when they are in
            // place.
            t->holder[st] = {"EnemyTankHolder", [units](GameObject& root) {
                                 eng::Scene& s = root.scene();
                                 for (const Template& u : units) {
                                     GameObject* e = s.Instantiate(u, root.position(), {}, &root);
                                     e->SetLocalPosition({0, 0, 0});
                                     e->SetActive(false);
                                 }
                                 root.AddComponent<EnemyTankHolder>();
                             }};
        }
        std::vector<Template> towers;
        // One tower per stage, in stage order, alternating between the set's tower 0 and tower 1.
        // This is the same 0, 1, 0, 1 as in the tower sprites of the stage cards.
        for (int st = 0; st < kStages; ++st)
            towers.push_back(
                RunUnit(bc.towers[static_cast<size_t>(StageSet(st))][static_cast<size_t>(st % 2)], &t->coin));
        // Unlike the tank holders, one template serves all the stages: it carries the four towers
        // as hidden children, and a child's position in the list is its stage.
        t->towerHolder = {"EnemyTowerHolder", [towers](GameObject& root) {
                              eng::Scene& s = root.scene();
                              for (const Template& u : towers) {
                                  GameObject* e = s.Instantiate(u, root.position(), {}, &root);
                                  e->SetLocalPosition({0, 0, 0});
                                  e->SetActive(false);
                              }
                              root.AddComponent<EnemyTowerHolder>();
                          }};
        t->shell = *bc.bullet;
        t->fireShell = *bc.fireBall;
        // The battle's ordinary shell with a BulletFlight added on top. The plain `shell` above
        // stays without it.
        t->straightShell = {"Bullet", [b = bc.bullet->build](GameObject& root) {
                                b(root);
                                root.AddComponent<BulletFlight>();
                            }};
        t->hitText = *bc.hitText;
        return t;
    }();
    return *c;
}

// Sets up the camera, the backdrops, the upper and lower limits and the wall behind the start.
// `length` is how far the track must reach, and the limits run on past it.
World BuildWorld(eng::Scene& s, int stage, float length) {
    World w;
    const BattleContent& bc = SharedBattleContent();
    GameObject* camObj = s.Create("Main Camera");
    camObj->SetPosition({6, 0, -10});
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->background = Color::Rgb(0x6aa0d8);
    w.camera = camObj;
    GameObject* bgHolder = s.Create("BackGroundEnvis");
    BuildBiomeBackdrops(s, bgHolder, camObj);
    for (int st = 0; st < kStages; ++st) {
        // Backdrops are found by name and stored in stage order, so envis is indexed by stage, not
        // by biome. Entry 2 is "Bg_snow".
        GameObject* bg = bgHolder->FindChild(std::string("Bg_") + kBiomeName[StageBiome(st)]);
        w.envis.push_back(bg);
    }
    const int biome = StageBiome(stage);
    // Limits are laid every 52 units, from behind the start to at most 60 past the end. A length
    // of 300 gives eight pairs, at x = -26, 26 and so on up to 338.
    for (float x = -26; x < length + 60; x += 52) {
        s.Instantiate(*bc.limitsUp[static_cast<size_t>(biome)], {x, 0, 0});
        s.Instantiate(*bc.limitsDown[static_cast<size_t>(biome)], {x, 0, 0});
    }
    GameObject* back = s.Create("BackWall");
    back->SetPosition({-12, 0, 0});
    // A solid box, not a trigger, reaching from x = -13 to -11, so the tank cannot back out of the
    // track.
    AddBox(back, {2, 16});
    return w;
}

// Lays short, level rows of coins at random gaps. x1 is where the last row may start, and if x0 is
// not below x1 nothing is laid.
void LayCoins(eng::Scene& s, float x0, float x1) {
    const Content& c = GetContent();
    auto& rnd = s.engine().random;
    // The gap runs from one row's start to the next. At 16 or more it is far longer than a row, so
    // rows do not run into each other.
    for (float x = x0; x < x1; x += rnd.F(16, 24)) {
        float y = rnd.F(-3.2f, 2.2f);
        int n = rnd.R(1, 3);
        // Coins stand 0.95 apart and their pickup boxes are 0.8 wide, so neighbours do not
        // overlap.
        for (int i = 0; i < n; ++i) s.Instantiate(c.coin, {x + 0.95f * static_cast<float>(i), y, 0});
    }
}

// With a negative onlyTank every body is built and left hidden for the caller to choose from. With
// a valid number just that body is built, and it is shown. In that case t.bodies has a single
// entry at index 0, whatever the tank's number.
Tank BuildTank(eng::Scene& s, int onlyTank) {
    Tank t;
    GameObject* tank = s.Create("BattleController");
    tank->tag = "Player";
    auto* rb = tank->AddComponent<eng::RigidBody2D>();
    rb->mass = 5;
    AddBox(tank, {2.6f, 1.1f}, {0, -0.1f});
    AddSound(tank, "shot", 0.8f);  // the controller's own source: the shot
    t.root = tank;
    GameObject* holder = s.Create("TankHolder", tank);
    for (int i = 0; i < art::kClassicTanks; ++i) {
        if (onlyTank >= 0 && i != onlyTank) continue;
        GameObject* body = s.Create("Tank" + std::to_string(i), holder);
        body->SetActive(onlyTank >= 0);
        // The animator sits on a child, so its shakes and kicks move the picture and leave the
        // body and the collider alone.
        GameObject* look = s.Create("Look", body);
        auto* r = AddSprite(look, "classic_tank_" + std::to_string(i), 10, true);
        r->size = {3.3f, 1.85f};
        auto* anim = look->AddComponent<eng::Animator>();
        eng::AnimClip drive;
        drive.loop = true;
        drive.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.08f, {0, 0.04f, 0}, 0.4f, {1, 1}}, {0.16f, {0, 0, 0}, 0, {1, 1}}};
        anim->clips["animation=1"] = drive;
        eng::AnimClip kick;
        // The recoil is quick to start and slow to settle: 0.22 backwards within 0.06, then 0.24
        // to return to rest.
        kick.keys = {{0, {0, 0, 0}, 0, {1, 1}}, {0.06f, {-0.22f, 0, 0}, -1.5f, {1, 1}}, {0.3f, {0, 0, 0}, 0, {1, 1}}};
        anim->clips["trigger:shoot"] = kick;
        t.bodies.push_back(body);
    }
    GameObject* shadow = s.Create("Shadow", tank);
    shadow->SetLocalPosition({0, -0.75f, 0});
    // Drawn far below the tank's own 10, so the shadow stays underneath.
    auto* sh = AddSprite(shadow, "shadow", -1990);
    sh->size = {3.4f, 0.7f};
    t.muzzle = s.Create("Muzzle", tank);
    // The tank picture is 3.3 wide, so its front is at 1.65 and shells start just beyond it.
    t.muzzle->SetLocalPosition({1.7f, 0.35f, 0});
    t.hitPos = s.Create("HitTxtPos", tank);
    t.hitPos->SetLocalPosition({0, 1.5f, 0});
    // The burst is 0, so the exhaust comes from the looping rate set below. Its order of 5 puts it
    // behind the tank.
    t.gas = Effect(s, tank, "Gas", "fx_smoke", Color::Rgb(0x9a9288, 0.55f), Color::Rgb(0x6a6660, 0), 0, 1.2f, 0.7f,
                   0.3f, 0.9f);
    t.gas->gameObject().SetLocalPosition({-1.7f, -0.2f, 0});
    t.gas->looping = true;
    t.gas->rate = 14;
    t.gas->direction = 160;
    t.gas->spread = 30;
    t.gas->order = 5;
    t.destroy = Effect(s, tank, "TankDestroy", "fx_smoke", Color::Rgb(0xffd060), Color::Rgb(0x402010, 0), 36, 4.5f,
                       0.9f, 0.7f, 2.2f);
    AddSound(&t.destroy->gameObject(), "explosion");
    // This effect and the two after it have no parent. They stay where they are put, while the gas
    // and the explosion travel with the tank.
    t.taran = Effect(s, nullptr, "Taran", "fx_spark", Color::Rgb(0xffffff), Color::Rgb(0xffd070, 0), 16, 5, 0.35f,
                     0.35f, 0.1f);
    t.mineFx = Effect(s, nullptr, "MineBlast", "fx_smoke", Color::Rgb(0xffd060), Color::Rgb(0x402010, 0), 30, 4, 0.7f,
                      0.6f, 1.8f);
    t.coinFx = Effect(s, nullptr, "CoinSparkle", "fx_spark", Color::Rgb(0xffe070), Color::Rgb(0xffe070, 0), 16, 3.5f,
                      0.45f, 0.4f, 0.05f);
    return t;
}

// Hangs three hearts on the camera, so they move with the view. Their places are not set here.
std::vector<GameObject*> BuildHearts(eng::Scene& s, GameObject* camera) {
    std::vector<GameObject*> hearts;
    for (int i = 0; i < 3; ++i) {
        GameObject* h = s.Create("Heart" + std::to_string(i), camera);
        auto* r = AddSprite(h, "icon_heart", 900);
        r->size = {0.95f, 0.95f};
        auto* body = h->AddComponent<eng::RigidBody2D>();
        // The physics body is ready but asleep, so a heart stays put until the simulation is
        // switched on. Only then do the gravity and the free rotation set below take effect.
        body->simulated = false;
        body->gravityScale = 1.5f;  // the only things that fall
        body->freezeRotation = false;
        hearts.push_back(h);
    }
    return hearts;
}

// The two flags choose optional parts. Without them aimStick and progressFill stay unset in the
// result, so a caller must allow for that.
Hud BuildHud(eng::Scene& s, bool aimStick, bool progress) {
    using eng::UIBuild;
    Hud h;
    h.canvas = UIBuild::Canvas(s, "MainCanvas", 10);
    GameObject* c = h.canvas.get();
    h.canvas->AddComponent<eng::Animator>();  // receives "finish"
    // Health under the hearts, top left.
    GameObject* hpBack = Panel(s, c, "HpBar", {0, 1}, {40, -130}, {420, 40}, Color::Rgb(0x10151c, 0.75f), "ui_bar");
    // The pivot moves to the top left corner, so the 40 and -130 above give the place of that
    // corner, not of the bar's centre.
    hpBack->GetComponent<eng::RectTransform>()->SetPivot({0, 1});
    GameObject* fill = Fill(s, hpBack, "Fill", 5);
    h.hpFill = Img(fill, "ui_bar", Color::Rgb(0x4cd04a));
    h.hpFill->fillMethod = eng::FillMethod::Horizontal;
    if (progress) {
        GameObject* prog =
            Panel(s, c, "Progress", {0.5f, 1}, {-60, -48}, {520, 34}, Color::Rgb(0x10151c, 0.7f), "ui_bar");
        GameObject* pf = Fill(s, prog, "Fill", 5);
        h.progressFill = Img(pf, "ui_bar", Color::Rgb(0xffc23a));
        h.progressFill->fillMethod = eng::FillMethod::Horizontal;
        h.progressFill->fillAmount = 0;
        Icon(s, prog, "Flag", {1, 0.5f}, {30, 0}, {72, 72}, "icon_flag");
    }
    h.coinsTxt = Pill(s, c, "Coins", {1, 1}, {-340, -72}, 230, "icon_coin");
    h.pauseBtn = RoundButton(s, c, "PauseBtn", {1, 1}, {-90, -72}, 110, Color::Rgb(0x0c1218, 0.6f), "icon_pause");
    // The sticks: the left part of the screen drives, the right part aims.
    auto stick = [&](const char* name, Vec2 anchor, Vec2 pivot, Vec2 rest) {
        GameObject* zone = UIBuild::Element(s, c, name, anchor, {0, 0}, {760, 700}, pivot);
        // The zone is the wide touch area, and the joystick on it is given the base and knob as
        // separate objects to draw and move.
        auto* js = zone->AddComponent<eng::VirtualJoystick>();
        js->restCenter = rest;
        GameObject* base = UIBuild::Element(s, zone, "Base", {0.5f, 0.5f}, {0, 0}, {280, 280});
        UIBuild::AddImage(base, Sprites::Get("ui_joy_base"), Color::Rgb(0xffffff, 0.6f));
        GameObject* knob = UIBuild::Element(s, zone, "Knob", {0.5f, 0.5f}, {0, 0}, {140, 140});
        UIBuild::AddImage(knob, Sprites::Get("ui_joy_knob"));
        js->base = base;
        js->knob = knob;
        return js;
    };
    h.drive = stick("StickZone", {0, 0}, {0, 0}, {-150, -130});
    if (aimStick) {
        h.aimStick = stick("AimZone", {1, 0}, {1, 0}, {-130, -110});
        // The aiming stick gets a second set of keys and the right stick of the gamepad, so it
        // does not answer the same input as the driving stick.
        h.aimStick->keySet = 1;
        h.aimStick->pad = 0;
        h.aimStick->padRight = true;
        if (GameObject* k = h.aimStick->knob) k->GetComponent<eng::Image>()->color = Color::Rgb(0xffb0a0);
    }
    return h;
}

// `again` is the scene that the middle button loads. The controller is reached by method name, so
// with x2 it must have a PlayClickSound. Without kills or x2 the matching handles stay unset.
FinishScreen BuildFinish(eng::Scene& s, eng::Behaviour* controller, const char* again, bool kills, bool x2) {
    FinishScreen f;
    GameObject* canvas = eng::UIBuild::Canvas(s, "FinishCanvas", 40);
    GameObject* root = Fill(s, canvas, "Finish");
    Img(root, "", Color::Black(0.6f), true);
    f.root = root;
    GameObject* panel = Panel(s, root, "Panel", {0.5f, 0.5f}, {0, 0}, {980, 780}, Color::Rgb(0x22303e, 0.98f));
    GameObject* band = Panel(s, panel, "Header", {0.5f, 1}, {0, -14}, {952, 110}, Color::Rgb(0x31465a));
    band->GetComponent<eng::RectTransform>()->SetPivot({0.5f, 1});
    f.title = Label(s, band, "Title", {0.5f, 0.5f}, {0, 0}, {900, 90}, "Finish!", 66, kGoldText);
    f.starsRow = El(s, panel, "Stars", {0.5f, 1}, {0, -220}, {0, 0});
    for (int i = 0; i < 3; ++i) {
        Vec2 pos{-170 + 170.0f * static_cast<float>(i), i == 1 ? 20.0f : 0.0f};
        // A dark copy of the star stays under each place, so a star that was not won still shows
        // as an empty slot.
        Icon(s, f.starsRow.get(), "Slot" + std::to_string(i), {0.5f, 0.5f}, pos, {150, 150}, "icon_star",
             Color::Rgb(0x10151c, 0.7f));
        GameObject* star =
            Icon(s, f.starsRow.get(), "Star" + std::to_string(i), {0.5f, 0.5f}, pos, {150, 150}, "icon_star");
        star->SetActive(false);
        f.stars.push_back(star);
    }
    // Takes the same spot as the stars and starts hidden. The two rows are alternatives, so
    // showing both would draw one over the other.
    f.recordRow = El(s, panel, "Record", {0.5f, 1}, {0, -220}, {0, 0});
    f.newRecord = &Label(s, f.recordRow.get(), "NewRecordTitle", {0.5f, 0.5f}, {0, 40}, {700, 70}, "NEW RECORD!", 60,
                         Color::Rgb(0x7aff6a))
                       ->gameObject();
    // Lies exactly on the new-record title. Both start switched on within the row, so the caller
    // has to hide one.
    f.oldRecord = &Label(s, f.recordRow.get(), "OldRecordTitle", {0.5f, 0.5f}, {0, 40}, {700, 70}, "RECORD", 56, kMuted)
                       ->gameObject();
    f.record = Label(s, f.recordRow.get(), "RecordValue", {0.5f, 0.5f}, {0, -30}, {400, 70}, "0", 60, Color::White());
    f.recordRow->SetActive(false);
    // Coins and kills of the run.
    Icon(s, panel, "CoinIcon", {0.5f, 0.5f}, {kills ? -300.0f : -120.0f, 0}, {90, 90}, "icon_coin");
    // Without a kill count the coins move towards the middle: the icon from -300 to -120 and the
    // number from -160 to 20.
    f.coins = Label(s, panel, "Coins", {0.5f, 0.5f}, {kills ? -160.0f : 20.0f, 0}, {200, 80}, "0", 64, kGoldText);
    if (kills) {
        Icon(s, panel, "KillIcon", {0.5f, 0.5f}, {120, 0}, {90, 90}, "icon_shoot");
        f.kills = Label(s, panel, "Kills", {0.5f, 0.5f}, {260, 0}, {200, 80}, "0", 64, Color::White());
    }
    // The video that doubles the coins, paid once.
    if (x2) {
        GameObject* b = Button(s, panel, "ClaimX2Btn", {0.5f, 0.5f}, {0, -130}, {560, 120}, kOrange);
        Bind(b, controller, "PlayClickSound");
        auto* ads = b->AddComponent<RewardedAdsButton>();
        ads->myPlacementId = "ClaimX2";
        ads->battleController = controller;
        Icon(s, b, "Video", {0, 0.5f}, {64, 4}, {70, 70}, "icon_video");
        Label(s, b, "Caption", {0.5f, 0.5f}, {-70, 4}, {200, 60}, "DOUBLE", 42, Color::White());
        f.x2Coins = Label(s, b, "Amount", {0.5f, 0.5f}, {100, 4}, {140, 60}, "0", 46, kGoldText);
        Icon(s, b, "Coin", {1, 0.5f}, {-56, 4}, {60, 60}, "icon_coin");
        f.x2Btn = b;
    }
    // The ways on, through the fade.
    GameObject* fadeCanvas = eng::UIBuild::Canvas(s, "Transition", 100);
    // The controller sits on the canvas and not on the root, which is hidden at the end of this
    // function, so it remains active while the screen is not showing.
    auto* fc = canvas->AddComponent<FinishController>();
    // Starts fully transparent, on a canvas numbered 100 against the finish screen's 40, so the
    // fade covers the panel too.
    fc->blackBg = Img(Fill(s, fadeCanvas, "Black"), "", Color::Black(0));
    struct Way {
        const char* name;
        const char* caption;
        const char* scene;
        float x;
        Color color;
    };
    const Way ways[3] = {{"StagesBtn", "STAGES", "Levels", -310, kBlue},
                         {"AgainBtn", "AGAIN", again, 0, kGreen},
                         {"GarageBtn", "GARAGE", "Garage", 310, kCardLight}};
    for (const Way& w : ways) {
        // At 280 wide and 310 apart, the three buttons leave gaps of 30.
        GameObject* b = Button(s, panel, w.name, {0.5f, 0}, {w.x, 90}, {280, 120}, w.color, w.caption, 44);
        // The scene name is turned into a string, so the binding keeps its own text and not the
        // pointer the caller passed as `again`.
        Bind(b, fc, "SceneTransition", std::string(w.scene));
    }
    root->SetActive(false);
    return f;
}

}  // namespace game::classic
