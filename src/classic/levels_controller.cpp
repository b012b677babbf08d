/*
 * Runs the stage select from the star counts in the profile: a level opens once the one before it
 * has stars. Start picks the remembered stage, and RefreshStages redraws the screen from
 * activeLevelStage and the store, as it does again after a ChangeStage. The play methods write the
 * static envi, and choosenLvl where a level matters, before leaving through SceneTransition, so
 * the next scene can read them. Once leaving_ is set, stage changes and further departures are
 * refused.
 */
#include "classic/levels_controller.h"

#include <string>

#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/transition.h"

namespace game {

namespace {

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// The remainder of a negative i is negative in C++, hence the added n: Wrap(-1, 4) gives (-1 + 4)
// % 4 = 3, the last stage. An empty list gives 0.
int Wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

}  // namespace

const eng::MethodTable& LevelsController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("CalculateStars", &LevelsController::CalculateStars);
        m.Add("ChangeStage", &LevelsController::ChangeStage);
        m.Add("Rate", &LevelsController::Rate);
        m.Add("CloseRatePop", &LevelsController::CloseRatePop);
        m.Add("SceneTransition", &LevelsController::SceneTransition);
        m.Add("PlayLevel", &LevelsController::PlayLevel);
        m.Add("PlaySurvival", &LevelsController::PlaySurvival);
        m.Add("PlayQuickRun", &LevelsController::PlayQuickRun);
        return m;
    }();
    return t;
}

int LevelsController::StarsTotal(const eng::ProfileStore& store) {
    int sum = 0;
    for (int n = 0; n <= kStages * kLevelsPerStage; ++n) {
        const std::string key = StageKey(n);
        if (store.HasKey(key)) sum += store.GetInt(key);
    }
    return sum;
}

bool LevelsController::LevelOpen(const eng::ProfileStore& store, int n) {
    return n <= 1 || store.GetInt(StageKey(n - 1)) > 0;
}

void LevelsController::Start() {
    auto& store = engine().profile;
    // Asked once level 2 has a result, and again on later visits until Rate stores its key;
    // CloseRatePop only hides the prompt and stores nothing.
    if (store.HasKey(StageKey(2)) && !store.HasKey(keys::rated)) Show(RatePopUp, true);
    clickSound = gameObject().GetComponent<eng::AudioSource>();
    CalculateStars();
    // Has to come before RefreshStages, which draws whatever stage is set here.
    if (store.HasKey(keys::envi)) activeLevelStage = ReadIndex(store, keys::envi, static_cast<int>(stages.size()));
    RefreshStages();
}

void LevelsController::CalculateStars() {
    starsTotal = StarsTotal(engine().profile);
    // The 180 is 4 stages of 15 levels at 3 stars each. It is plain text, so a change to those
    // constants has to be made here too.
    if (starsTxt) starsTxt->text = std::to_string(starsTotal) + "/180";
}

void LevelsController::RefreshStages() {
    for (size_t j = 0; j < stages.size(); ++j) {
        bool on = static_cast<int>(j) == activeLevelStage;
        Show(stages[j], on);
        if (j < dots.size() && dots[j] && dots[j]->GetChild(0)) dots[j]->GetChild(0)->SetActive(on);
    }
    if (activeLevelStage >= 0 && activeLevelStage < static_cast<int>(stageNames.size()) && stageNameTxt)
        stageNameTxt->text = stageNames[static_cast<size_t>(activeLevelStage)];
    auto& store = engine().profile;
    for (size_t k = 0; k < levelButtons.size(); ++k) {
        // Levels count from 1 across all stages: on stage 2, button 4 is level 2 * 15 + 4 + 1 =
        // 35.
        const int n = activeLevelStage * kLevelsPerStage + static_cast<int>(k) + 1;
        const bool open = LevelOpen(store, n);
        const int stars = store.GetInt(StageKey(n));
        if (levelButtons[k]) levelButtons[k]->interactable = open;
        if (k < levelTexts.size() && levelTexts[k]) levelTexts[k]->text = open ? std::to_string(n) : "";
        if (k < levelLocks.size()) Show(levelLocks[k], !open);
        if (k < levelStars.size())
            for (size_t s = 0; s < levelStars[k].size(); ++s) Show(levelStars[k][s], static_cast<int>(s) < stars);
    }
}

void LevelsController::ChangeStage(int dir) {
    if (leaving_) return;
    if (clickSound) clickSound->Play();
    activeLevelStage = Wrap(activeLevelStage + dir, static_cast<int>(stages.size()));
    RefreshStages();
}

void LevelsController::Rate(int) {
    engine().profile.SetInt(keys::rated, 1);
    Show(RatePopUp, false);
}

void LevelsController::CloseRatePop() { Show(RatePopUp, false); }

void LevelsController::SceneTransition(const std::string& sceneName) {
    if (leaving_) return;
    if (clickSound) clickSound->Play();
    Leave(sceneName);
}

void LevelsController::Leave(const std::string& sceneName) {
    // Set before the fade starts, so a second press during the fade cannot start another one.
    leaving_ = true;
    StartRoutine(FadeToScene(&engine(), blackBg, kFadeStep, true, sceneName));
}

void LevelsController::PlayLevel(int k) {
    if (leaving_ || k < 0 || k >= kLevelsPerStage) return;
    const int n = activeLevelStage * kLevelsPerStage + k + 1;
    // Checked against the store again, so a call for a locked level does nothing even if it does
    // not come from its button.
    if (!LevelOpen(engine().profile, n)) return;
    choosenLvl = n;
    envi = activeLevelStage;
    // The next visit opens on the stage played last.
    engine().profile.SetInt(keys::envi, envi);
    SceneTransition("Classic");
}

void LevelsController::PlaySurvival() {
    if (leaving_) return;
    envi = activeLevelStage;
    engine().profile.SetInt(keys::envi, envi);
    SceneTransition("Survival");
}

// Takes the first level of the shown stage, such as 31 on stage 2, without asking whether it is
// open. The stage remembered in the profile stays as it was.
void LevelsController::PlayQuickRun() {
    if (leaving_) return;
    choosenLvl = activeLevelStage * kLevelsPerStage + 1;
    envi = activeLevelStage;
    SceneTransition("FirstPlayer");
}

}  // namespace game
