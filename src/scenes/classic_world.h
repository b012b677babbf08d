#pragma once
// What the classic run, survival and the quick run share: their templates, the field of a stage, the
// player's tank and the HUD. Each builder fills in the scene values of its own controller.
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class MainBattleController;

namespace classic {

constexpr int kStages = 4;
constexpr float kRunDist = 240;
int StageBiome(int stage);  // the campaign biome a stage is drawn as
int StageSet(int stage);    // the enemy template set of a stage

struct Content {
    eng::Template coin;              // a trigger tagged "Coin" that bobs
    eng::Template mine[kStages];     // the stage's mine
    eng::Template holder[kStages];   // an EnemyTankHolder of the stage's three units
    eng::Template towerHolder;       // an EnemyTowerHolder of the four stages' towers
    eng::Template shell, fireShell;  // the plain and the fire shot
    eng::Template straightShell;     // the quick run's bullet: flies right on its own
    eng::Template hitText;
};
const Content& GetContent();

struct World {
    eng::Ref<eng::GameObject> camera;
    std::vector<eng::Ref<eng::GameObject>> envis;  // the four stage backdrops, inactive
};
// Camera, the stage's backdrops and the field's borders up to `length`.
World BuildWorld(eng::Scene& s, int stage, float length);
// Coins along the field, in little rows, from x0 to x1.
void LayCoins(eng::Scene& s, float x0, float x1);

struct Tank {
    eng::Ref<eng::GameObject> root;  // named "BattleController", tagged "Player"
    std::vector<eng::Ref<eng::GameObject>> bodies;
    eng::Ref<eng::GameObject> muzzle, hitPos;
    eng::Ref<eng::ParticleEffect> gas, destroy, taran, mineFx, coinFx;
};
// The run's tank with one body per classic tank (or only `onlyTank`), inactive but for that one.
Tank BuildTank(eng::Scene& s, int onlyTank = -1);

// Hearts riding on the camera (world sprites with bodies that are not simulated yet).
std::vector<eng::GameObject*> BuildHearts(eng::Scene& s, eng::GameObject* camera);

struct Hud {
    eng::Ref<eng::GameObject> canvas;
    eng::Ref<eng::Image> hpFill, progressFill;
    eng::Ref<eng::Text> coinsTxt;
    eng::Ref<eng::VirtualJoystick> drive, aimStick;
    eng::Ref<eng::GameObject> pauseBtn;
};
Hud BuildHud(eng::Scene& s, bool aimStick, bool progress);

// The finish screen's parts the run's controller fills in.
struct FinishScreen {
    eng::Ref<eng::GameObject> root;
    eng::Ref<eng::Text> title, coins, kills, x2Coins, record;
    std::vector<eng::Ref<eng::GameObject>> stars;
    eng::Ref<eng::GameObject> starsRow, recordRow, newRecord, oldRecord, x2Btn;
};
// `again` is the scene the again button reloads; `controller` gets the doubled-coins video.
FinishScreen BuildFinish(eng::Scene& s, eng::Behaviour* controller, const char* again, bool kills, bool x2);

}  // namespace classic
}  // namespace game
