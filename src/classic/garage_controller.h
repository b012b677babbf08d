#pragma once
// The classic garage: six tanks in a row, upgraded one after the other with the profile's coins. Ten
// purchases complete a tank and move the upgrades on to the next.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace game {

// Paper bits thrown up over the screen on a purchase: UI pieces with their own little fall.
class UiConfetti : public eng::Behaviour {
    ENG_BEHAVIOUR(UiConfetti)
public:
    std::vector<eng::Ref<eng::RectTransform>> pieces;
    float gravity = -2600;  // canvas units per second squared
    void Play();
    void Update() override;
    int plays = 0;

private:
    std::vector<eng::Vec2> vel_;
    float age_ = 0;
    bool running_ = false;
};

class GarageController : public eng::Behaviour {
    ENG_BEHAVIOUR(GarageController)
public:
    static inline int choosenTank = 0;  // handed to the run when the garage is left
    static constexpr float kFadeStep = 0.03f;
    static constexpr int kSteps = 10;  // purchases that complete a tank

    eng::Ref<eng::AudioSource> clickSound;
    eng::Ref<eng::Image> blackBg;
    eng::SpriteId unlockedMatchImage = eng::kNoSprite;
    std::vector<eng::Ref<eng::GameObject>> tanks;
    std::vector<eng::Ref<eng::GameObject>> tanksDots;
    std::vector<eng::Ref<eng::GameObject>> UpgradeProgressDots;
    eng::SpriteId upgradeSprites[2] = {eng::kNoSprite, eng::kNoSprite};
    eng::Ref<eng::Image> upgradeBtn;
    eng::Ref<eng::GameObject> lockImage, completeImage, upgradableObs;
    eng::Ref<eng::Text> coinsTxt, upgradeCostTxt;
    eng::Ref<eng::Animator> confeti;
    eng::Ref<UiConfetti> confetiParticles;
    eng::Ref<eng::AudioSource> newTankSound, upgradeSound;
    int activeTank = 0;
    int upgradeableTank = 0;
    int UpgradeProgressCount = 1;
    int coins = 0;
    int upgradeCost = 100;
    eng::Ref<eng::Text> dmgText, hpText, taranText, tankNameTxt;
    int dmg = 15, hp = 150, taran = 30;
    std::vector<std::string> tankNames;

    void Start() override;
    void SetUpgradeProgressDots();
    void UpgradeTank();
    void ChangeTank(int dir);
    void SceneTransition(const std::string& sceneName);

    int purchases = 0;  // bought in this visit, for the report
    bool leaving() const { return leaving_; }

private:
    void RefreshTanks();
    void ShowValues();
    void ShowMarks();
    bool leaving_ = false;
};

}  // namespace game
