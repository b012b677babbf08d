#pragma once
// The classic stage select: four stages to browse, each with its levels, the stars won so far, a rating
// prompt, and the ways into a run.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace eng {
class ProfileStore;
}

namespace game {

class LevelsController : public eng::Behaviour {
    ENG_BEHAVIOUR(LevelsController)
public:
    static inline int choosenLvl = 1;  // the run's level: its star key is "level" + this
    static inline int envi = 0;        // the run's stage
    static constexpr int kStages = 4;
    static constexpr int kLevelsPerStage = 15;
    static constexpr float kFadeStep = 0.03f;

    eng::Ref<eng::AudioSource> clickSound;
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::Text> starsTxt;
    int activeLevelStage = 0;
    std::vector<eng::Ref<eng::GameObject>> stages;
    std::vector<eng::Ref<eng::GameObject>> dots;
    eng::Ref<eng::GameObject> RatePopUp;
    // Level buttons of the shown stage: button k starts level 15 * stage + k + 1.
    std::vector<eng::Ref<eng::Button>> levelButtons;
    std::vector<eng::Ref<eng::Text>> levelTexts;
    std::vector<std::vector<eng::Ref<eng::GameObject>>> levelStars;  // three per button
    std::vector<eng::Ref<eng::GameObject>> levelLocks;
    eng::Ref<eng::Text> stageNameTxt;
    std::vector<std::string> stageNames;

    void Start() override;
    void CalculateStars();
    void ChangeStage(int dir);
    void Rate(int rate);
    void CloseRatePop();
    void SceneTransition(const std::string& sceneName);
    // A level button: level k of the shown stage (0-based), into the run.
    void PlayLevel(int k);
    // The survival button and the quick run: the shown stage, into that scene.
    void PlaySurvival();
    void PlayQuickRun();

    // Level n (1..60) is open when it is the first, or the one before it has been won.
    static bool LevelOpen(const eng::ProfileStore& store, int n);
    static int StarsTotal(const eng::ProfileStore& store);
    int starsTotal = 0;
    bool leaving() const { return leaving_; }

private:
    void RefreshStages();
    void Leave(const std::string& sceneName);
    bool leaving_ = false;
};

}  // namespace game
