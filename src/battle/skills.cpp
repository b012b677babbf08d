#include "battle/skills.h"

#include <vector>

#include "battle/battle_controller.h"
#include "battle/battle_log.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "platform/ui.h"
#include "shell/profile_keys.h"

namespace game {

const char* const kSkillNames[kSkillCount] = {"Shoot_Rate",    "Bullet_3",       "Speed",      "Drop",   "Vampire",
                                              "Ability_speed", "Crit",           "Rikoshet",   "MaxHp",  "MineShield",
                                              "FlameShield",   "Heal_20",        "AddBullet",  "Shield", "BurnBullet",
                                              "Taran",         "ElectricBullet", "FireBullet", "Heal_30"};

namespace {

constexpr int kOffers = 3;
constexpr float kPauseDelay = 1;  // the pop-up's own entrance plays before the game stands still
constexpr float kDescriptionTime = 2.5f;
constexpr float kCardSpacing = 510;  // canvas units between the centres of neighbouring cards

bool Taken(const BattleController* bc, const std::string& name) {
    if (!bc) return false;
    for (const std::string& s : bc->skillsChosen)
        if (s == name) return true;
    return false;
}

}  // namespace

const eng::MethodTable& SkillController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("OpenSkillPopUp", &SkillController::OpenSkillPopUp);
        m.Add("PauseGame", &SkillController::PauseGame);
        m.Add("ChooseSkill", &SkillController::ChooseSkill);
        m.Add("HideDescription", &SkillController::HideDescription);
        return m;
    }();
    return t;
}

void SkillController::Start() {
    pool_.reserve(static_cast<size_t>(gameObject().childCount()));
    if (SkillDescriptionHolder && !SkillDescriptionHolderAnimator)
        SkillDescriptionHolderAnimator = SkillDescriptionHolder->GetComponent<eng::Animator>();
}

void SkillController::OpenSkillPopUp() {
    // A second full bar while the choice is up leaves it as it is: a fresh draw would swap the cards
    // under the player's thumb and queue a second pause.
    if (open_) return;
    // The pool: every button still in it. A skill taken this frame is only destroyed at its end.
    auto& pool = pool_;  // kept between offers, so an offer allocates nothing
    pool.clear();
    for (eng::GameObject* c : gameObject().children()) {
        c->SetActive(false);
        if (!c->destroyed() && !Taken(battleController, c->name)) pool.push_back(c);
    }
    // One skill or none left: nothing to choose, so no pop-up and no pause.
    if (pool.size() <= 1) {
        Close();
        return;
    }
    open_ = true;
    const int shown = static_cast<int>(pool.size() < kOffers ? pool.size() : kOffers);
    if (engine().profile.GetInt(keys::progressLevel) == 0) {
        // The first battle offers the pool's first cards, and the game goes on behind them.
        for (int i = 0; i < shown; ++i) Place(pool[static_cast<size_t>(i)], i, shown);
        return;
    }
    for (int i = 0; i < shown; ++i) {
        int k = engine().random.R(0, static_cast<int>(pool.size()));
        Place(pool[static_cast<size_t>(k)], i, shown);
        pool.erase(pool.begin() + k);
    }
    Invoke("PauseGame", kPauseDelay);
}

void SkillController::Place(eng::GameObject* card, int slot, int shown) {
    card->SetActive(true);
    if (auto* rt = card->GetComponent<eng::RectTransform>())
        rt->SetAnchoredX((static_cast<float>(slot) - static_cast<float>(shown - 1) * 0.5f) * kCardSpacing);
}

void SkillController::PauseGame() {
    // Due a second after the offer: by then the skill may be taken, the tank destroyed or the battle over,
    // and a pause then would freeze the game with nothing on screen to resume it.
    if (!open_ || !PopUp() || !PopUp()->activeSelf()) return;
    if (battleController && (battleController->battleFinished || battleController->gameObject().tag == "Dead")) return;
    engine().timeScale = 0;
}

void SkillController::ChooseSkill(const std::string& _skillName) {
    if (SkillDescriptionHolder) {
        for (eng::GameObject* d : SkillDescriptionHolder->children()) d->SetActive(d->name == _skillName);
        if (!SkillDescriptionHolderAnimator)
            SkillDescriptionHolderAnimator = SkillDescriptionHolder->GetComponent<eng::Animator>();
        if (SkillDescriptionHolderAnimator) SkillDescriptionHolderAnimator->SetTrigger("go");
    }
    CancelInvoke();  // a pick inside the first second must not be followed by the pause
    if (SkillDescriptionHolder) Invoke(&SkillController::HideDescription, kDescriptionTime);
    engine().timeScale = 1;
    if (battleController) {
        battleController->SkillUp();
        battleController->ApplySkill(_skillName);
        battleController->skillsChosen.push_back(_skillName);
        BattleLog::SetPendingSkills(battleController->skillsChosen);
    }
    for (eng::GameObject* c : gameObject().children()) {
        if (c->name == _skillName) scene().Destroy(c);
        c->SetActive(false);
    }
    Close();
}

void SkillController::HideDescription() {
    if (SkillDescriptionHolder)
        for (eng::GameObject* d : SkillDescriptionHolder->children()) d->SetActive(false);
}

void SkillController::Close() {
    open_ = false;
    if (PopUp()) PopUp()->SetActive(false);
}

const eng::MethodTable& SkillButton::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("Pick", &SkillButton::Pick);
        return m;
    }();
    return t;
}

void SkillButton::Pick() {
    if (skillController) skillController->ChooseSkill(gameObject().name);
}

}  // namespace game
