/*
 * Runs the tank row, its buttons and the balance labels from the profile store. Start loads the
 * saved values into fields and labels; after that each button handler changes the store or the
 * shown index and calls CheckTankStatus where the buttons may have to change. The field activeTank
 * is only the tank on view, while the stored keys::activeTank is the one in use, and the two
 * differ while the player browses. Scene references may be unset, so sounds, labels, icons and
 * buttons are checked before use.
 */
#include "menu/upgrade_controller.h"

#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"
#include "shell/transition.h"

namespace game {

namespace {
constexpr float kUpgradeFadeStep = 0.04f;

void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Say(eng::Text* t, int v) {
    if (t) t->text = std::to_string(v);
}
// Fires the "go" trigger, the one the clip made by ui::Punch waits for.
void Go(eng::Animator* a) {
    if (a) a->SetTrigger("go");
}
}  // namespace

// Handlers are registered under string names, so renaming one here also means changing whoever
// calls it by name. The table is built once, on the first call.
const eng::MethodTable& UpgradeController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("ChangeChoosenTank", &UpgradeController::ChangeChoosenTank);
        m.Add("UnlockTank", &UpgradeController::UnlockTank);
        m.Add("SetActiveTank", &UpgradeController::SetActiveTank);
        m.Add("UpgradeTank", &UpgradeController::UpgradeTank);
        m.Add("SceneTransitionPerform", &UpgradeController::SceneTransitionPerform);
        m.Add("DeleteTEMPPP", &UpgradeController::DeleteTEMPPP);
        m.Add("CheckTankStatus", &UpgradeController::CheckTankStatus);
        m.Add("SetDots", &UpgradeController::SetDots);
        return m;
    }();
    return t;
}

// Only the presence of the key counts, not its value, so a key holding an upgrade level also reads
// as unlocked.
bool UpgradeController::Unlocked(int t) const { return t == 0 || engine().profile.HasKey(TankKey(t)); }

void UpgradeController::Start() {
    auto& store = engine().profile;
    StartRoutine(FadeIn(music, kUpgradeMusic, engine().log));
    // This screen fills in a lower first health than the menu's 150; a new profile that meets it first keeps it.
    WriteDefault(store, keys::hp, 100);
    WriteFirstRunDefaults(store, {keys::dmg});
    hp = store.GetInt(keys::hp);
    dmg = store.GetInt(keys::dmg);
    coins = ReadCount(store, keys::coins);
    parts = ReadCount(store, keys::parts);
    gems = ReadCount(store, keys::gems);
    Say(hpTxt, hp);
    Say(dmgTxt, dmg);
    Say(coinsTxt, coins);
    Say(partsTxt, parts);
    Say(gemsTxt, gems);
    // Replaces whatever the scene put in clickSound with this object's own source; without one,
    // the presses are silent.
    clickSound = gameObject().GetComponent<eng::AudioSource>();
    // The campaign roster keeps twelve tanks under the same key: one beyond this row shows tank 0.
    activeTank = ReadIndex(store, keys::activeTank, Count());
    ShowTank();
    SetDots();
    // Tanks 1 to 5 come unlocked here. Only absent keys: a campaign tank's key holds its paid upgrade level.
    for (int t = 1; t <= 5; ++t) WriteDefault(store, TankKey(t), 1);
    // Must follow the defaults above, since it decides locked or unlocked by the keys they write.
    CheckTankStatus();
}

void UpgradeController::ShowTank() {
    for (int i = 0; i < Count(); ++i) {
        Show(tanks[static_cast<size_t>(i)], i == activeTank);
        // tanksStats may be shorter than tanks; the tanks beyond it have no panel to switch.
        if (i < static_cast<int>(tanksStats.size())) Show(tanksStats[static_cast<size_t>(i)], i == activeTank);
    }
}

void UpgradeController::Replay() {
    // With an empty row activeTank is still 0, which this check keeps from indexing the vector.
    if (activeTank < 0 || activeTank >= Count()) return;
    eng::GameObject* view = tanks[static_cast<size_t>(activeTank)];
    Show(view, false);
    Show(view, true);
    if (view) Go(view->GetComponent<eng::Animator>());
}

// Leaves at most one of the three buttons showing: buy for a locked tank with a price, upgrade for
// the tank in use, activate for an unlocked one that is not in use.
void UpgradeController::CheckTankStatus() {
    const int t = activeTank;
    if (!Unlocked(t)) {
        int price = WorkshopPartsPrice(t);
        if (price > 0) activeTankCost = price;
        if (tankCostPartsTxt) tankCostPartsTxt->text = std::to_string(activeTankCost);
        // A tank without a price cannot be unlocked here: no button offers it.
        Show(buyBtn, price > 0);
        Show(upgradeBtn, false);
        Show(activateBtn, false);
        return;
    }
    Show(buyBtn, false);
    // Read from the store, not the field: with tank 2 saved and tank 3 on view, activate is
    // offered.
    bool active = ReadIndex(engine().profile, keys::activeTank, Count()) == t;
    Show(upgradeBtn, active);
    Show(activateBtn, !active);
}

// Browsing saves nothing. Running off either end lands on the opposite end, whatever the step:
// with five tanks 4 + 1 gives 0 and 0 - 1 gives 4, but 4 + 2 also gives 0, not 1.
void UpgradeController::ChangeChoosenTank(int d) {
    if (clickSound) clickSound->Play();
    if (Count() == 0) return;
    activeTank += d;
    if (activeTank > Count() - 1) activeTank = 0;
    if (activeTank < 0) activeTank = Count() - 1;
    ShowTank();
    CheckTankStatus();
    SetDots();
}

void UpgradeController::SetDots() {
    if (!dotsHolder) return;
    for (int i = 0; i < dotsHolder->childCount(); ++i) {
        eng::GameObject* dot = dotsHolder->GetChild(i);
        bool on = i == activeTank;
        if (auto* im = dot->GetComponent<eng::Image>()) im->sprite = on ? activeDotSprite : nonActiveDotSprite;
        // Dots that are off are set back to 1, which shrinks the one left behind.
        float k = on ? 1.4f : 1.0f;
        dot->SetLocalScale({k, k, k});
    }
}

void UpgradeController::UnlockTank() {
    auto& store = engine().profile;
    const int t = activeTank;
    const int price = WorkshopPartsPrice(t);
    // Only a locked tank with a price: a button left showing must not hand out a tank for nothing.
    if (Unlocked(t) || price <= 0) return;
    activeTankCost = price;
    // Read again so that the price is checked against the saved balance, not the copy from Start.
    // A balance equal to the price is enough.
    parts = ReadCount(store, keys::parts);
    if (parts < activeTankCost) {
        if (notEnouthSound) notEnouthSound->Play();
        return;
    }
    if (buyTankSound) buyTankSound->Play();
    Go(partsIcon);
    Go(tankHolder);
    parts -= activeTankCost;
    eng::ProfileStore::Transaction all(store);
    store.SetInt(keys::parts, parts);
    store.SetInt(TankKey(t), 1);
    Say(partsTxt, parts);
    // The new tank also becomes the one in use, so CheckTankStatus goes straight from buy to
    // upgrade.
    store.SetInt(keys::activeTank, t);
    CheckTankStatus();
}

void UpgradeController::SetActiveTank() {
    if (!Unlocked(activeTank)) return;
    // Saved before CheckTankStatus, which compares the shown tank with this key to swap activate
    // for upgrade.
    engine().profile.SetInt(keys::activeTank, activeTank);
    CheckTankStatus();
    Replay();
    if (activateTankSound) activateTankSound->Play();
}

// One payment raises both hp and dmg, whichever tank is on view. Grant returns the new totals,
// which go to the fields and labels.
void UpgradeController::UpgradeTank() {
    auto& store = engine().profile;
    coins = ReadCount(store, keys::coins);
    if (coins < kWorkshopUpgradeCost) {
        if (notEnouthSound) notEnouthSound->Play();
        return;
    }
    if (upgradeSound) upgradeSound->Play();
    Go(coinIcon);
    Go(defenseIcon);
    Go(dmgIcon);
    Go(tankHolder);
    Replay();
    coins -= kWorkshopUpgradeCost;
    eng::ProfileStore::Transaction all(store);
    store.SetInt(keys::coins, coins);
    Say(coinsTxt, coins);
    hp = Grant(store, keys::hp, kWorkshopHpStep);
    dmg = Grant(store, keys::dmg, kWorkshopDmgStep);
    Say(hpTxt, hp);
    Say(dmgTxt, dmg);
}

// Stopping the routines also ends the fade-in from Start if it is still running, so it cannot work
// against the fade-out on the same music.
void UpgradeController::SceneTransitionPerform(const std::string& scene) {
    if (clickSound) clickSound->Play();
    StopAllRoutines();  // a second press starts the fade over with its own scene
    StartRoutine(FadeOut(music, kUpgradeMusic, engine().log));
    StartRoutine(FadeToScene(&engine(), transitionImage, kUpgradeFadeStep, false, scene));
}

void UpgradeController::DeleteTEMPPP() { engine().profile.DeleteAll(); }

}  // namespace game
