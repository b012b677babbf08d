// The classic run ("Classic") and survival ("Survival"): the garage's tank in the chosen stage, enemy
// holders along the way, coins and mines, the two sticks and the two shots, hearts and the finish.
#include <string>

#include "battle/enemy_holders.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "classic/survival_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/classic_scenes.h"
#include "scenes/classic_world.h"
#include "scenes/screen_base.h"
#include "assets/sounds.h"
#include "assets/sounds_classic.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using namespace ui;

namespace {

// A shot button: a round face, its ready light in the corner, a key and a gamepad button.
eng::Image* ShotButton(eng::Scene& s, GameObject* canvas, const char* name, Vec2 pos, float size, Color c,
                       const char* icon, eng::Image** indicator) {
    // Anchored to the bottom right corner, so a negative x moves the button inward from the edge.
    GameObject* o = El(s, canvas, name, {1, 0}, pos, {size, size});
    auto* face = Img(o, "menu_node", c, true);
    o->AddComponent<eng::Button>();
    // The icon and the light are sized as shares of the button, which lets one function serve both
    // shots: the light is about 60 wide on the 230 button and 47 on the 180 one.
    Icon(s, o, "Icon", {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.55f, size * 0.55f}, icon);
    GameObject* light = El(s, o, "Indicator", {0, 1}, {size * 0.16f, -size * 0.16f}, {size * 0.26f, size * 0.26f});
    *indicator = Img(light, "dot_owned");
    // Returns the face, from which the caller reaches the button on the same object. The light
    // goes out through the pointer argument.
    return face;
}

// Builds both modes. The controller sits on the tank's root, and each later part is handed to it
// as it is made, so the world and the tank must come first. Survival leaves out the placed
// enemies, the finish line and the progress bar, and adds its own end trigger at the bottom.
void BuildRun(eng::Scene& s, bool survival) {
    // A selection outside the table, such as -1, becomes stage 0. This keeps the lookups by stage
    // below (mine, holder, backdrop) within their arrays.
    const int stage =
        LevelsController::envi >= 0 && LevelsController::envi < classic::kStages ? LevelsController::envi : 0;
    // The address is that of the static selection, not of the local `stage`, which would be gone
    // once this function returns. It is set before the tower holder is made further down.
    EnemyTowerHolder::stage = &LevelsController::envi;
    const classic::Content& ct = classic::GetContent();
    const float length = survival ? 300 : classic::kRunDist;
    classic::World w = classic::BuildWorld(s, stage, length);
    // Survival plays on the stage's backdrop; a run's backdrop is switched on by its controller.
    if (survival) w.envis[static_cast<size_t>(stage)]->SetActive(true);

    classic::Tank tank = classic::BuildTank(s);
    auto* mc = tank.root->AddComponent<MainBattleController>();
    mc->survival = survival;
    mc->dist = classic::kRunDist;
    mc->tankSpeed = 5.5f;
    mc->aimSpeed = 0.22f;
    mc->minePrefab = ct.mine[stage];
    for (auto& b : tank.bodies) mc->tanks.push_back(b);
    for (auto& e : w.envis) mc->envis.push_back(e);
    mc->coinParticles = tank.coinFx;
    mc->taranParticles = tank.taran;
    mc->mineParticles = tank.mineFx;
    mc->hitTextPrefab = ct.hitText;
    mc->hitTxtPos = tank.hitPos;
    mc->tankDestroyParticles = tank.destroy;
    mc->gasParticles = tank.gas;
    mc->enemyLevel = 1;
    // The aim marker rides ahead of the tank; it shows once the tank first drives forward.
    GameObject* aim = s.Create("Aim", tank.root.get());
    // A child of the tank, so its place is relative: 8 units ahead of wherever the tank stands.
    aim->SetLocalPosition({8, 0, 0});
    auto* ar = aim->AddComponent<eng::SpriteRenderer>();
    ar->sprite = eng::Sprites::Get("crosshair");
    ar->color = Color::Rgb(0xff6a4a, 0.95f);
    ar->order = 900;
    ar->size = {1.3f, 1.3f};
    aim->SetActive(false);
    mc->aim = aim;
    // The shot under way: a glow that rides on the flying shell.
    GameObject* shot = s.Create("Shot");
    auto* sr = shot->AddComponent<eng::SpriteRenderer>();
    sr->sprite = eng::Sprites::Get("fx_dot");
    sr->color = Color::Rgb(0xffe27a, 0.8f);
    sr->size = {0.9f, 0.9f};
    sr->order = 690;
    // Only the drawing is off. The object itself stays active, unlike the aim marker above, so
    // showing the glow means enabling the renderer.
    sr->enabled = false;
    mc->bullet = shot;
    // The gun and the controller point at each other: the gun gets its controller here, and the
    // controller gets the gun a few lines down. Both live on the tank's root.
    auto* gun = tank.root->AddComponent<ClassicShot>();
    gun->controller = mc;
    gun->muzzle = tank.muzzle;
    gun->shellPrefab = ct.shell;
    gun->fireShellPrefab = ct.fireShell;
    mc->gun = gun;
    auto* cam = w.camera->AddComponent<RunCamera>();
    cam->target = tank.root;
    // The controller and the camera script list the same three objects in the same order, so a
    // heart's number means the same in both.
    for (GameObject* h : classic::BuildHearts(s, w.camera.get())) {
        mc->heartsImages.push_back(h);
        cam->hearts.push_back(h);
    }

    // Sounds.
    GameObject* audio = s.Create("Audio");
    // The music is already playing but at volume 0, so it is not heard until its volume is raised
    // through mc->music.
    mc->music = AddSound(audio, "music_classic", 0, true);
    mc->music->Play();
    mc->coinSound = AddSound(audio, "coin", 0.8f);
    mc->taranSound = AddSound(audio, "hit");
    mc->buttonShotSound = AddSound(audio, "click", 0.8f);
    mc->mineExplosionSound = AddSound(audio, "mine");
    mc->winSound = AddClassicSound(audio, "classic_win", 0.9f);
    mc->loseSound = AddClassicSound(audio, "classic_lose", 0.9f);
    mc->hitSound = AddSound(audio, "hit", 0.6f);
    auto* engineHum = AddSound(audio, "engine", 0.25f, true);
    engineHum->Play();

    // The field: enemy holders, the stage's tower, coins and the finish.
    auto& rnd = s.engine().random;
    if (!survival) {
        // Eight holders, 24 apart, from x = 28 to 28 + 7 * 24 = 196. Only the height is random.
        for (int k = 0; k < 8; ++k)
            s.Instantiate(ct.holder[stage], {28 + 24.0f * static_cast<float>(k), rnd.F(-2.1f, 1.1f), 0});
        s.Instantiate(ct.towerHolder, {classic::kRunDist - 14, 0.4f, 0});
        // The end point limits where a group of coins may start, not where it ends. A group of
        // three reaches 1.9 past its start, so stopping 4 short still keeps it in front of the
        // line.
        classic::LayCoins(s, 10, classic::kRunDist - 4);
        GameObject* line = s.Create("FinishLine");
        line->SetPosition({classic::kRunDist, -0.4f, 0});
        auto* lr = line->AddComponent<eng::SpriteRenderer>();
        lr->sprite = eng::Sprites::Get("finish_line");
        lr->size = {0.9f, 8.2f};
        lr->order = 3;
        // A trigger, so the line notices the tank and does not stop it. The box is 9 tall against
        // 8.2 for the picture, which leaves a margin at both ends.
        line->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
        line->GetComponent<eng::BoxCollider2D>()->size = {1, 9};
        line->AddComponent<RunFinishLine>()->controller = mc;
    } else {
        // No enemies are placed here. The survival controller is given the holder and mine
        // templates at the end of this function.
        classic::LayCoins(s, 10, length - 6);
    }

    // HUD.
    classic::Hud h = classic::BuildHud(s, true, !survival);
    mc->canvas = h.canvas;
    mc->hpFill = h.hpFill;
    mc->finishDistFill = h.progressFill;
    mc->coinsCountTxt = h.coinsTxt;
    mc->tankJoystick = h.drive;
    mc->aimJoystick = h.aimStick;
    Bind(h.pauseBtn.get(), mc, "PauseGameOn");
    h.pauseBtn->GetComponent<eng::Button>()->key = eng::Key::Escape;
    h.pauseBtn->GetComponent<eng::Button>()->padButton = 2;
    mc->IndicatorOn = eng::Sprites::Get("dot_owned");
    mc->IndicatorOff = eng::Sprites::Get("dot_locked");
    // One variable serves both shot buttons, so its value must be stored in the controller before
    // the second call overwrites it.
    eng::Image* ind = nullptr;
    mc->bulletImage =
        ShotButton(s, h.canvas.get(), "ShootBtn", {-160, 170}, 230, Color::Rgb(0xff8a2a, 0.92f), "icon_shoot", &ind);
    mc->bulletIndicatorImage = ind;
    // The pressed and the free look share one sprite, so swapping between them does not change the
    // face.
    mc->bulletNotPressedSprite = mc->bulletPressedSprite = eng::Sprites::Get("menu_node");
    auto* plain = mc->bulletImage->gameObject().GetComponent<eng::Button>();
    plain->act = eng::Button::Act::OnPress;  // both guns answer the thumb as it lands
    plain->key = eng::Key::Space;
    plain->padButton = 0;
    // The plain shot goes straight to the gun, while the fire shot below goes through the
    // controller's ShootFireBullet.
    plain->onClick.push_back({gun, "Shoot", {}});
    mc->bulletFireImage =
        ShotButton(s, h.canvas.get(), "FireShootBtn", {-160, 420}, 180, Color::Rgb(0xe8402a, 0.92f), "icon_ability_3", &ind);
    mc->bulletFireIndicatorImage = ind;
    mc->bulletFireNotPressedSprite = mc->bulletFirePressedSprite = eng::Sprites::Get("menu_node");
    auto* fire = mc->bulletFireImage->gameObject().GetComponent<eng::Button>();
    fire->act = eng::Button::Act::OnPress;
    fire->key = eng::Key::E;
    fire->padButton = 1;
    Bind(&fire->gameObject(), mc, "ShootFireBullet");

    // The tutorial, over the HUD until it is closed.
    GameObject* tips = eng::UIBuild::Canvas(s, "TutorialCanvas", 25);
    GameObject* tut = Panel(s, tips, "Tutorial", {0.5f, 0.5f}, {160, 80}, {1000, 420}, Color::Rgb(0x22344f, 0.95f));
    Label(s, tut, "Title", {0.5f, 1}, {0, -60}, {900, 70}, "HOW TO PLAY", 54, kGoldText);
    Label(s, tut, "Drive", {0.5f, 1}, {0, -140}, {940, 50}, "Left thumb drives, right thumb moves the sight", 38,
          Color::White());
    Label(s, tut, "Shoot", {0.5f, 1}, {0, -200}, {940, 50}, "Fire at the sight, reach the flag with your hearts", 38,
          Color::White());
    GameObject* ok = Button(s, tut, "OkBtn", {0.5f, 0}, {0, 80}, {300, 110}, kGreen, "GO!", 48);
    Bind(ok, mc, "TutorialOff");
    // Starts hidden and is handed over as tutorialObjs. Its GO! button calls TutorialOff.
    tut->SetActive(false);
    mc->tutorialObjs = tut;

    // Pause.
    GameObject* pops = eng::UIBuild::Canvas(s, "PauseCanvas", 30);
    GameObject* pause = Fill(s, pops, "PausePopUp");
    Img(pause, "", Color::Black(0.6f), true);
    GameObject* pp = Panel(s, pause, "Panel", {0.5f, 0.5f}, {0, 0}, {820, 600}, Color::Rgb(0x22303e, 0.98f));
    Label(s, pp, "Title", {0.5f, 1}, {0, -70}, {700, 80}, "PAUSED", 66, kGoldText);
    GameObject* resume = Button(s, pp, "ResumeBtn", {0.5f, 0.5f}, {0, 50}, {460, 120}, kGreen, "RESUME", 48);
    Bind(resume, mc, "PauseGameOff");
    resume->GetComponent<eng::Button>()->key = eng::Key::Enter;
    GameObject* giveUp = Button(s, pp, "GiveUpBtn", {0.5f, 0.5f}, {-110, -110}, {340, 120}, kRed, "GIVE UP", 44);
    // Giving up uses the controller's ordinary Lose handler; there is no separate way out for it.
    Bind(giveUp, mc, "Lose");
    GameObject* snd = RoundButton(s, pp, "SoundBtn", {0.5f, 0.5f}, {200, -110}, 120, kCardLight, "icon_sound_on");
    // The button comes with a child called "Icon". Renaming it makes the two sound states a pair,
    // "On" and "Off", and the lookup on the next line works only after the rename.
    snd->FindChild("Icon")->name = "On";
    mc->soundOnIcon = snd->FindChild("On");
    mc->soundOffIcon = Icon(s, snd, "Off", {0.5f, 0.5f}, {0, 5}, {60, 60}, "icon_sound_off");
    Bind(snd, mc, "SwitchSound");
    pause->SetActive(false);
    mc->PausePopUp = pause;

    // Finish.
    classic::FinishScreen f = classic::BuildFinish(s, mc, survival ? "Survival" : "Classic", true, true);
    mc->finishCanvas = f.root;
    mc->finishTitleTxt = f.title;
    mc->finishCoinsTxt = f.coins;
    mc->kilsTxt = f.kills;
    mc->finishRewardADSCoinsTxt = f.x2Coins;
    mc->finishX2Btn = f.x2Btn;
    mc->recordTxt = f.record;
    mc->NewRecordTitleObj = f.newRecord;
    mc->OldRecordTitleObj = f.oldRecord;
    mc->starsRow = f.starsRow;
    mc->recordRow = f.recordRow;
    for (auto& st : f.stars) mc->finishStars.push_back(st);

    // Everything below is for survival only, so parts needed by both modes belong above this line.
    if (!survival) return;
    // Survival's stages: the end trigger, the stage title and its own fade.
    GameObject* end = s.Create("SurvivalController");
    // The trigger stands at the end of the world, x = 300, and the gate picture made below uses
    // the same x. Move them together.
    end->SetPosition({length, 0, 0});
    auto* box = end->AddComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {2, 12};
    auto* sc = end->AddComponent<SurvivalController>();
    sc->mainController = mc;
    sc->cameraObj = w.camera;
    sc->tankHolderPrefab = ct.holder[stage];
    sc->minePrefab = ct.mine[stage];
    GameObject* gate = s.Create("StageEnd");
    gate->SetPosition({length, -0.4f, 0});
    auto* gr = gate->AddComponent<eng::SpriteRenderer>();
    gr->sprite = eng::Sprites::Get("gate");
    gr->size = {2.2f, 10};
    gr->order = 6;
    GameObject* titleCanvas = eng::UIBuild::Canvas(s, "StageCanvas", 20);
    GameObject* title =
        Panel(s, titleCanvas, "StageTitle", {0.5f, 0.5f}, {0, 200}, {560, 130}, Color::Rgb(0x0a1224, 0.8f));
    Label(s, title, "Text", {0.5f, 0.5f}, {0, 2}, {520, 100}, "Stage 1", 70, kGoldText);
    sc->stageTitle = title;
    // This fade is separate from the one that BuildFinish makes for changing scenes. Its 90 lies
    // above the finish screen's 40 and below that fade's 100.
    sc->blackBg = BuildFadeCanvas(s, "StageFade", 90);
}

// A registered builder takes nothing but the scene, so these two wrappers carry the mode flag.
void BuildClassic(eng::Scene& s) { BuildRun(s, false); }
void BuildSurvival(eng::Scene& s) { BuildRun(s, true); }

}  // namespace

void RegisterClassicRunScenes() {
    eng::Engine::RegisterScene("Classic", BuildClassic);
    eng::Engine::RegisterScene("Survival", BuildSurvival);
}

}  // namespace game
