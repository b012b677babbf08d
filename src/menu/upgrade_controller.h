#pragma once
// The upgrade screen: a short row of tanks to unlock with parts and activate, and the shared "hp" and "dmg"
// of the classic and cooperative modes, raised with coins.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace game {

class UpgradeController : public eng::Behaviour {
    ENG_BEHAVIOUR(UpgradeController)
public:
    std::vector<eng::GameObject*> tanks;       // views, by tank number
    std::vector<eng::GameObject*> tanksStats;  // their stat panels
    eng::AudioSource* clickSound = nullptr;
    eng::Image* transitionImage = nullptr;
    int activeTank = 0;      // the tank shown
    int activeTankCost = 0;  // its unlock price
    eng::Text* hpTxt = nullptr;
    eng::Text* dmgTxt = nullptr;
    eng::Text* coinsTxt = nullptr;
    eng::Text* partsTxt = nullptr;
    eng::Text* gemsTxt = nullptr;
    eng::Text* tankCostPartsTxt = nullptr;
    int hp = 0, dmg = 0, coins = 0, parts = 0, gems = 0;
    eng::GameObject* upgradeBtn = nullptr;
    eng::GameObject* activateBtn = nullptr;
    eng::GameObject* buyBtn = nullptr;
    eng::AudioSource* upgradeSound = nullptr;
    eng::AudioSource* notEnouthSound = nullptr;
    eng::AudioSource* buyTankSound = nullptr;
    eng::AudioSource* activateTankSound = nullptr;
    eng::Animator* partsIcon = nullptr;
    eng::Animator* coinIcon = nullptr;
    eng::Animator* defenseIcon = nullptr;
    eng::Animator* dmgIcon = nullptr;
    eng::Animator* tankHolder = nullptr;
    eng::AudioSource* music = nullptr;
    eng::GameObject* dotsHolder = nullptr;
    eng::SpriteId activeDotSprite = eng::kNoSprite, nonActiveDotSprite = eng::kNoSprite;

    void Start() override;
    void ChangeChoosenTank(int d);
    void UnlockTank();
    void SetActiveTank();
    void UpgradeTank();
    void SceneTransitionPerform(const std::string& scene);
    void DeleteTEMPPP();
    void CheckTankStatus();
    void SetDots();

    // Tank 0 always counts as unlocked here; the others by their key.
    bool Unlocked(int t) const;

private:
    int Count() const { return static_cast<int>(tanks.size()); }
    void ShowTank();
    void Replay();  // the shown tank's appearance animation starts over
};

}  // namespace game
