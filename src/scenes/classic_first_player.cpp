// The quick run ("FirstPlayer"): the first garage tank in the stage shown, one shot button, no sight.
#include <string>

#include "classic/first_player_controller.h"
#include "classic/levels_controller.h"
#include "classic/main_battle_controller.h"
#include "menu/widgets.h"
#include "platform/engine.h"
#include "scenes/classic_scenes.h"
#include "scenes/classic_world.h"
#include "assets/sounds.h"
#include "assets/sounds_classic.h"

namespace game {

using eng::Color;
using eng::GameObject;
using namespace ui;

namespace {

// Length of the run in world units: the world is built to it, the finish line stands at this x,
// and the coins are laid with 156 as their limit. The holders and mines below use fixed positions,
// so they don't stretch or shrink when this value changes.
constexpr float kQuickDist = 160;

// Builds the scene in dependency order: the world and tank come first, because the controller and
// camera are then filled with pointers into them. The HUD and finish screen come last and are
// wired back into the same controller.
void BuildFirstPlayer(eng::Scene& s) {
    // An envi outside 0 to kStages - 1 falls back to stage 0, since the result indexes envis,
    // holder and mine below with no further check.
    const int stage =
        LevelsController::envi >= 0 && LevelsController::envi < classic::kStages ? LevelsController::envi : 0;
    const classic::Content& ct = classic::GetContent();
    classic::World w = classic::BuildWorld(s, stage, kQuickDist);
    w.envis[static_cast<size_t>(stage)]->SetActive(true);
    classic::Tank tank = classic::BuildTank(s, 0);
    auto* fc = tank.root->AddComponent<FirstPlayerController>();
    fc->tankSpeed = 5.5f;
    fc->bulletPrefab = ct.straightShell;
    fc->coinParticles = tank.coinFx;
    fc->taranParticles = tank.taran;
    fc->mineParticles = tank.mineFx;
    fc->hitTextPrefab = ct.hitText;
    fc->hitTXtPartSystem = tank.hitPos;
    fc->tankDestroyParticles = tank.destroy;
    fc->gasParticles = tank.gas;
    fc->shootPos = tank.muzzle;
    fc->animator = tank.bodies[0]->GetComponentInChildren<eng::Animator>();
    fc->tankSprite = tank.bodies[0]->GetComponentInChildren<eng::SpriteRenderer>();
    auto* cam = w.camera->AddComponent<RunCamera>();
    cam->target = tank.root;
    // The controller and the camera get the same heart objects in the same order, so an index
    // means the same heart in both lists.
    for (GameObject* h : classic::BuildHearts(s, w.camera.get())) {
        fc->heartsImages.push_back(h);
        cam->hearts.push_back(h);
    }
    GameObject* audio = s.Create("Audio");
    fc->music = AddSound(audio, "music_classic", 0.2f, true);
    fc->music->Play();
    fc->coinSound = AddSound(audio, "coin", 0.8f);
    fc->taranSound = AddSound(audio, "hit");
    fc->buttonShotSound = AddSound(audio, "click", 0.8f);
    fc->mineExplosionSound = AddSound(audio, "mine");
    fc->winSound = AddClassicSound(audio, "classic_win", 0.9f);
    fc->loseSound = AddClassicSound(audio, "classic_lose", 0.9f);
    fc->hitSound = AddSound(audio, "hit", 0.6f);

    // A short field: a few holders, mines of the stage, coins and the flag.
    auto& rnd = s.engine().random;
    // The holders stand at x = 30, 56, 82, 108 and 134, all short of the line at 160; only their
    // height is random.
    for (int k = 0; k < 5; ++k)
        s.Instantiate(ct.holder[stage], {30 + 26.0f * static_cast<float>(k), rnd.F(-2.1f, 1.1f), 0});
    // Each mine shifts by at most 10 from its base, so neighbours stay at least 20 apart and the
    // last one lies no further than 150.
    for (float x : {60.0f, 100.0f, 140.0f})
        s.Instantiate(ct.mine[stage], {x + static_cast<float>(rnd.R(-10, 10)), rnd.F(-3.5f, 2), 0});
    classic::LayCoins(s, 10, kQuickDist - 4);
    GameObject* line = s.Create("FinishLine");
    line->SetPosition({kQuickDist, -0.4f, 0});
    auto* lr = line->AddComponent<eng::SpriteRenderer>();
    lr->sprite = eng::Sprites::Get("finish_line");
    lr->size = {0.9f, 8.2f};
    lr->order = 3;
    auto* box = line->AddComponent<eng::BoxCollider2D>();
    // As a trigger, the box reports the tank's crossing without blocking it.
    box->isTrigger = true;
    box->size = {1, 9};
    line->AddComponent<RunFinishLine>()->controller = fc;

    classic::Hud h = classic::BuildHud(s, false, false);
    fc->canvas = h.canvas;
    fc->hpFill = h.hpFill;
    fc->coinsCountTxt = h.coinsTxt;
    fc->tankJoystick = h.drive;
    h.pauseBtn->SetActive(false);  // the quick run has no pause
    GameObject* shoot = El(s, h.canvas.get(), "ShootBtn", {1, 0}, {-180, 190}, {260, 260});
    Img(shoot, "menu_node", Color::Rgb(0xff8a2a, 0.92f), true);
    auto* b = shoot->AddComponent<eng::Button>();
    b->act = eng::Button::Act::OnPress;  // the gun answers the thumb as it lands
    b->key = eng::Key::Space;
    b->padButton = 0;
    GameObject* ring = Fill(s, shoot, "Reload", 12);
    fc->shootFill = Img(ring, "ui_circle", Color::Rgb(0x000000, 0.35f));
    fc->shootFill->fillMethod = eng::FillMethod::Radial360;
    // Starts empty, so no dark sector covers the button before the first shot.
    fc->shootFill->fillAmount = 0;
    Icon(s, shoot, "Icon", {0.5f, 0.5f}, {0, 8}, {140, 140}, "icon_shoot");
    // The method is named by a string, so renaming Shoot in the controller means changing it here
    // too.
    Bind(shoot, fc, "Shoot", 0);

    // The scene name passed here must match the one registered at the end of the file.
    classic::FinishScreen f = classic::BuildFinish(s, fc, "FirstPlayer", false, false);
    fc->finishCanvas = f.root;
    fc->finishTitleTxt = f.title;
    fc->finishCoinsTxt = f.coins;
    for (auto& st : f.stars) fc->finishStars.push_back(st);
}

}  // namespace

void RegisterFirstPlayerScene() { eng::Engine::RegisterScene("FirstPlayer", BuildFirstPlayer); }

}  // namespace game
