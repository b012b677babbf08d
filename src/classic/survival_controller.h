#pragma once
// Endless survival on the classic run: each stage has five enemy holders (and five mines from stage 2 on);
// reaching its end fades to black, clears it, puts the tank and camera back and builds the next one.
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace game {

class MainBattleController;

class SurvivalController : public eng::Behaviour {
    ENG_BEHAVIOUR(SurvivalController)
public:
    static constexpr int kHolders = 5;
    static constexpr float kFadeStep = 0.044f;

    eng::Ref<MainBattleController> mainController;
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> stageTitle;
    eng::Ref<eng::Text> stageTxt;
    eng::Ref<eng::GameObject> cameraObj;
    int stage = 1;
    eng::Template tankHolderPrefab;
    std::vector<eng::Ref<eng::GameObject>> holders;
    eng::Template minePrefab;
    std::vector<eng::Ref<eng::GameObject>> mineHolders;

    void Start() override;
    void OnTriggerEnter(const eng::Contact& c) override;
    void SetTanksHolders();
    void CreateTankHolder(float _x);
    void CreateMine(float _x);
    void StageTittleOff();

    bool changing() const { return blackBg && blackBg->raycastTarget; }
    int stageChanges = 0;

private:
    eng::Routine StageChange();
    void ShowStage();
};

}  // namespace game
