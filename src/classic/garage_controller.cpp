/*
 * Runs the garage screen: browsing tanks, buying upgrade steps and leaving for another scene, with
 * a confetti burst for interface pieces beside it. Start loads the stored stats into members,
 * UpgradeTank changes and stores them, and the Show, Refresh and Set methods redraw from those
 * members, so they must run after a change. `upgradeableTank` is the tank being built and
 * `activeTank` the one on screen; comparing the two decides the marks. `leaving_` shuts out taps
 * once a scene change has begun.
 */
#include "classic/garage_controller.h"

#include <algorithm>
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

void Say(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// Adding n before the second remainder brings negative steps back into range: Wrap(-1, 4) is (-1 +
// 4) % 4 = 3, and Wrap(4, 4) is 0. An empty list gives 0.
int Wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

}  // namespace

const eng::MethodTable& UiConfetti::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void UiConfetti::Play() {
    auto& rnd = engine().random;
    // Velocities match the pieces by index, and null pieces keep a zero entry so the rest stay
    // aligned. Playing again mid-burst restarts it.
    vel_.assign(pieces.size(), {});
    for (size_t i = 0; i < pieces.size(); ++i) {
        eng::RectTransform* rt = pieces[i].get();
        if (!rt) continue;
        rt->SetAnchoredPosition({rnd.F(-60, 60), rnd.F(-20, 20)});
        vel_[i] = {rnd.F(-900, 900), rnd.F(900, 1700)};
        rt->gameObject().SetActive(true);
    }
    age_ = 0;
    running_ = true;
    ++plays;
}

void UiConfetti::Update() {
    if (!running_) return;
    // Unscaled time keeps the confetti moving while the game's time scale is 0.
    const float dt = engine().unscaledDeltaTime;
    age_ += dt;
    for (size_t i = 0; i < pieces.size() && i < vel_.size(); ++i) {
        eng::RectTransform* rt = pieces[i].get();
        if (!rt) continue;
        vel_[i].y += gravity * dt;
        vel_[i].x *= 0.985f;
        rt->SetAnchoredPosition(rt->anchoredPosition() + vel_[i] * dt);
        eng::Vec3 e = rt->gameObject().eulerAngles();
        e.z += 400 * dt;
        rt->gameObject().SetEuler(e);
    }
    // After 1.6 s the pieces are hidden, not destroyed, so the next Play can reuse them.
    if (age_ < 1.6f) return;
    running_ = false;
    for (auto& p : pieces)
        if (p) p->gameObject().SetActive(false);
}

const eng::MethodTable& GarageController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SetUpgradeProgressDots", &GarageController::SetUpgradeProgressDots);
        m.Add("UpgradeTank", &GarageController::UpgradeTank);
        m.Add("ChangeTank", &GarageController::ChangeTank);
        m.Add("SceneTransition", &GarageController::SceneTransition);
        return m;
    }();
    return t;
}

void GarageController::Start() {
    auto& store = engine().profile;
    dmg = store.HasKey(keys::dmg) ? store.GetInt(keys::dmg) : 15;
    hp = store.HasKey(keys::hp) ? store.GetInt(keys::hp) : 150;
    taran = store.HasKey(keys::taran) ? store.GetInt(keys::taran) : 30;
    // A stored progress outside 1..10 could never complete a tank: it reads as the nearest end.
    UpgradeProgressCount = store.HasKey(keys::upgradeProgressCount)
                               ? std::clamp<int>(store.GetInt(keys::upgradeProgressCount), 1, kSteps)
                               : 1;
    upgradeCost = store.HasKey(keys::upgradeCost) ? store.GetInt(keys::upgradeCost) : 100;
    coins = store.GetInt(keys::coins);
    ShowValues();
    clickSound = gameObject().GetComponent<eng::AudioSource>();
    // Needs the coins, cost and progress read above, since it picks the button's sprite from the
    // first two and the dots from the third.
    SetUpgradeProgressDots();
    if (!store.HasKey(keys::garageTank)) {
        activeTank = upgradeableTank = 0;
        ShowMarks();
        RefreshTanks();
        return;
    }
    activeTank = upgradeableTank = GarageProgress(store);
    engine().log.Line("garage tank " + std::to_string(upgradeableTank));
    const int n = static_cast<int>(tanks.size());
    // Progress may lie past the last tank once all are built. Only the shown index is pulled back,
    // so with 4 tanks and progress 4, tank 3 is shown and marked complete.
    if (activeTank >= n) activeTank = std::max(n - 1, 0);
    ShowMarks();
    RefreshTanks();
}

void GarageController::ShowValues() {
    Say(dmgText, std::to_string(dmg));
    Say(hpText, std::to_string(hp));
    Say(taranText, std::to_string(taran));
    Say(coinsTxt, std::to_string(coins));
    Say(upgradeCostTxt, std::to_string(upgradeCost));
}

// With tank 2 being built, tank 1 shows the complete mark, tank 2 the upgrade controls and tank 3
// the lock.
void GarageController::ShowMarks() {
    bool current = activeTank == upgradeableTank;
    Show(upgradableObs, current);
    Show(lockImage, !current && upgradeableTank < activeTank);
    Show(completeImage, !current && activeTank < upgradeableTank);
    if (activeTank >= 0 && activeTank < static_cast<int>(tankNames.size()))
        Say(tankNameTxt, tankNames[static_cast<size_t>(activeTank)]);
}

// Shows the active tank alone and lights the first child of its dot. Dots may be fewer than tanks;
// those missing are skipped.
void GarageController::RefreshTanks() {
    for (size_t j = 0; j < tanks.size(); ++j) {
        const int i = static_cast<int>(j);
        eng::GameObject* dot = j < tanksDots.size() ? tanksDots[j].get() : nullptr;
        if (i == activeTank) {
            Show(tanks[j], true);
            if (dot && dot->GetChild(0)) dot->GetChild(0)->SetActive(true);
        } else {
            Show(tanks[j], false);
            // Tanks before the one being built are finished, so their dots take the unlocked
            // sprite.
            if (dot && i < upgradeableTank)
                if (auto* im = dot->GetComponent<eng::Image>()) im->sprite = unlockedMatchImage;
            if (dot && dot->GetChild(0)) dot->GetChild(0)->SetActive(false);
        }
    }
}

void GarageController::SetUpgradeProgressDots() {
    // Sprite 0 means the coins fall short of the cost, sprite 1 that they cover it; an exact match
    // is enough.
    if (upgradeBtn) upgradeBtn->sprite = upgradeSprites[coins < upgradeCost ? 0 : 1];
    for (size_t i = 0; i < UpgradeProgressDots.size(); ++i)
        Show(UpgradeProgressDots[i], static_cast<int>(i) < UpgradeProgressCount);
}

// Each purchase takes the current cost, then raises it by 10: with 250 coins and a cost of 100,
// 150 coins remain and the next step costs 110. Nothing is spent when the coins fall short or all
// garage tanks are built.
void GarageController::UpgradeTank() {
    if (leaving_ || upgradeableTank >= kGarageTanks) return;
    auto& eng = engine();
    auto& store = eng.profile;
    if (coins < upgradeCost) {
        eng.log.Line("not enouth coins");
        if (clickSound) clickSound->Play();
        return;
    }
    if (confeti) confeti->SetTrigger("go");
    if (confetiParticles) confetiParticles->Play();
    coins -= upgradeCost;
    store.SetInt(keys::coins, coins);
    upgradeCost += 10;
    store.SetInt(keys::upgradeCost, upgradeCost);
    ++purchases;
    UpgradeProgressCount += 1;
    // Progress starts at 1, so going past kSteps takes kSteps purchases. That last one gives a
    // fixed bonus to damage and health and moves on to the next tank; the others give small random
    // gains, the ram value included.
    if (UpgradeProgressCount > kSteps) {
        dmg += 10;
        UpgradeProgressCount = 1;
        hp += 100;
        if (newTankSound) newTankSound->Play();
        upgradeableTank += 1;
        store.SetInt(keys::garageTank, upgradeableTank);
        // The view jumps to the new tank, or stays on the last one when there is no next.
        activeTank = std::min(upgradeableTank, std::max(static_cast<int>(tanks.size()) - 1, 0));
        ShowMarks();
        RefreshTanks();
    } else {
        if (upgradeSound) upgradeSound->Play();
        auto& rnd = eng.random;
        dmg += rnd.R(1, 3);
        hp += rnd.R(10, 30);
        taran += rnd.R(2, 5);
    }
    // Runs after both branches because the price, coins and progress have all changed by now.
    SetUpgradeProgressDots();
    store.SetInt(keys::upgradeProgressCount, UpgradeProgressCount);
    store.SetInt(keys::hp, hp);
    store.SetInt(keys::dmg, dmg);
    store.SetInt(keys::taran, taran);
    ShowValues();
}

void GarageController::ChangeTank(int dir) {
    if (leaving_) return;
    if (clickSound) clickSound->Play();
    // Stepping past either end comes round to the other, locked tanks included.
    activeTank = Wrap(activeTank + dir, static_cast<int>(tanks.size()));
    ShowMarks();
    RefreshTanks();
}

void GarageController::SceneTransition(const std::string& sceneName) {
    if (leaving_) return;  // the fade is under way; it swallows taps from its first step
    leaving_ = true;
    if (clickSound) clickSound->Play();
    StartRoutine(FadeToScene(&engine(), blackBg, kFadeStep, true, sceneName));
    const int n = static_cast<int>(tanks.size());
    // Until every garage tank is built, the choice is the one being built, whatever is on screen:
    // browsing tank 0 while building tank 2 still gives 2. Afterwards the browsed tank counts.
    choosenTank = upgradeableTank >= kGarageTanks ? activeTank : std::min(upgradeableTank, std::max(n - 1, 0));
}

}  // namespace game
