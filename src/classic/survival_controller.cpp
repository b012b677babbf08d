/*
 * Runs the stages of a survival run: it places holders and mines along the road and, when the
 * tagged player reaches the trigger, starts a routine that fades out, resets the tank and camera,
 * raises the stage and builds again. The black image's raycastTarget doubles as the busy flag:
 * OnTriggerEnter sets it, StageChange clears it at the end, and contacts in between are ignored.
 */
#include "classic/survival_controller.h"

#include <string>

#include "classic/main_battle_controller.h"
#include "platform/engine.h"
#include "shell/transition.h"

namespace game {

const eng::MethodTable& SurvivalController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SetTanksHolders", &SurvivalController::SetTanksHolders);
        m.Add("CreateTankHolder", &SurvivalController::CreateTankHolder);
        m.Add("CreateMine", &SurvivalController::CreateMine);
        // Invoke names this method by string, so the spelling has to match in both places.
        m.Add("StageTittleOff", &SurvivalController::StageTittleOff);
        return m;
    }();
    return t;
}

void SurvivalController::Start() {
    if (!stageTxt && stageTitle) stageTxt = stageTitle->GetComponentInChildren<eng::Text>();
    ShowStage();
    Invoke("StageTittleOff", 2);
    SetTanksHolders();
}

void SurvivalController::ShowStage() {
    if (stageTxt) stageTxt->text = "Stage " + std::to_string(stage);
}

void SurvivalController::SetTanksHolders() {
    // This only empties the lists; the objects of the last stage are destroyed in OnTriggerEnter.
    holders.clear();
    mineHolders.clear();
    for (int k = 0; k < kHolders; ++k) {
        // Holders stand at x = 50, 100, 150, 200 and 250, with mines scattered around the
        // midpoints after them.
        CreateTankHolder(50.0f + 50.0f * static_cast<float>(k));
        if (stage > 1) CreateMine(75.0f + 50.0f * static_cast<float>(k));
    }
}

void SurvivalController::CreateTankHolder(float _x) {
    if (!tankHolderPrefab.build) return;
    float y = engine().random.F(-2.1f, 1.1f);
    holders.push_back(scene().Instantiate(tankHolderPrefab, {_x, y, 0}));
}

void SurvivalController::CreateMine(float _x) {
    if (!minePrefab.build) return;
    auto& rnd = engine().random;
    // The upper bound is exclusive, so a mine shifts by -20 to 19: the first lies between x = 55
    // and 94.
    int i = rnd.R(-20, 20);
    float y = rnd.F(-4.1f, 2.1f);
    mineHolders.push_back(scene().Instantiate(minePrefab, {_x + static_cast<float>(i), y, 0}));
}

void SurvivalController::OnTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "Player" || !blackBg || blackBg->raycastTarget) return;
    // A finished run changes no stage: the finish screen stays where it is.
    if (MainBattleController* mc = mainController.get(); mc && mc->finished) return;
    blackBg->raycastTarget = true;
    StartRoutine(StageChange());
    for (auto& h : holders)
        if (h) scene().Destroy(h.get());
    for (auto& m : mineHolders)
        if (m) scene().Destroy(m.get());
}

eng::Routine SurvivalController::StageChange() {
    float a = 0;
    // The step of 0.044 passes 1 on the 23rd round (1.012), and the fade back takes as many.
    do {
        co_await eng::Wait(kFadeWait);
        a += kFadeStep;
        if (blackBg) blackBg->color = eng::Color::Black(a);
    } while (a < 1);
    if (MainBattleController* mc = mainController.get()) {
        mc->gameObject().SetPosition({0, 0, 0});
        // Stage still holds the old number here, hence the + 1.
        if (mc->rb) mc->rb->velocity = {0, 0};
        // The next stage's enemies are a little stronger.
        mc->enemyLevel = ClassicRules::EnemyLevelOfStage(stage + 1);
        mc->enemyDmg = ClassicRules::EnemyDamageOfLevel(mc->enemyLevel);
    }
    if (eng::GameObject* cam = cameraObj.get()) cam->SetPosition({15, 0, -10});
    stage += 1;
    ++stageChanges;
    ShowStage();
    // Must follow the increment, since mines depend on the new stage number.
    SetTanksHolders();
    a = 1;
    do {
        co_await eng::Wait(kFadeWait);
        a -= kFadeStep;
        if (blackBg) blackBg->color = eng::Color::Black(a);
    } while (a > 0);
    if (blackBg) blackBg->raycastTarget = false;
    if (stageTitle) stageTitle->SetActive(true);
    Invoke("StageTittleOff", 2);
}

void SurvivalController::StageTittleOff() {
    if (stageTitle) stageTitle->SetActive(false);
}

}  // namespace game
