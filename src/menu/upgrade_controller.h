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
    eng::Ref<eng::AudioSource> clickSound;
    eng::Ref<eng::Image> transitionImage;
    int activeTank = 0;      // the tank shown
    int activeTankCost = 0;  // its unlock price
    eng::Ref<eng::Text> hpTxt;
    eng::Ref<eng::Text> dmgTxt;
    eng::Ref<eng::Text> coinsTxt;
    eng::Ref<eng::Text> partsTxt;
    eng::Ref<eng::Text> gemsTxt;
    eng::Ref<eng::Text> tankCostPartsTxt;
    int hp = 0, dmg = 0, coins = 0, parts = 0, gems = 0;
    eng::Ref<eng::GameObject> upgradeBtn;
    eng::Ref<eng::GameObject> activateBtn;
    eng::Ref<eng::GameObject> buyBtn;
    eng::Ref<eng::AudioSource> upgradeSound;
    eng::Ref<eng::AudioSource> notEnouthSound;
    eng::Ref<eng::AudioSource> buyTankSound;
    eng::Ref<eng::AudioSource> activateTankSound;
    eng::Ref<eng::Animator> partsIcon;
    eng::Ref<eng::Animator> coinIcon;
    eng::Ref<eng::Animator> defenseIcon;
    eng::Ref<eng::Animator> dmgIcon;
    eng::Ref<eng::Animator> tankHolder;
    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::GameObject> dotsHolder;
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
