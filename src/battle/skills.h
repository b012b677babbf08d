#pragma once
// The level-up choice: the pool of skill buttons (the children of the controller's object, one per skill,
// named like it), the three offers of a filled energy bar, and the pick.
#include <string>
#include <vector>

#include "platform/effects.h"
#include "platform/object.h"

namespace game {

class BattleController;

// The nineteen skills, in the pool's scene order.
constexpr int kSkillCount = 19;
extern const char* const kSkillNames[kSkillCount];

class SkillController : public eng::Behaviour {
    ENG_BEHAVIOUR(SkillController)
public:
    eng::Ref<BattleController> battleController;
    eng::Ref<eng::GameObject> SkillDescriptionHolder;
    eng::Ref<eng::Animator> SkillDescriptionHolderAnimator;

    void Start() override;
    void OpenSkillPopUp();
    void PauseGame();  // by name, 1 s after a pop-up opened
    void ChooseSkill(const std::string& _skillName);
    void HideDescription();  // by name, once the chosen skill's banner has been read

    // Between an offer and the pick.
    bool open() const { return open_; }

private:
    eng::GameObject* PopUp() const { return gameObject().parent(); }
    void Close();
    void Place(eng::GameObject* card, int slot, int shown);
    bool open_ = false;
    std::vector<eng::GameObject*> pool_;  // the offer's draw, kept so a level-up allocates nothing
};

// On each skill button: a tap picks the skill named like the button's object.
class SkillButton : public eng::Behaviour {
    ENG_BEHAVIOUR(SkillButton)
public:
    eng::Ref<SkillController> skillController;
    void Pick();  // bound to the button's click
};

}  // namespace game
