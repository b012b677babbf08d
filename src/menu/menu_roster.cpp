// The tank roster: paging through the twelve tanks, buying with parts, upgrading with coins, selecting.
#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

namespace {
void Show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Moves the view by d and wraps at both ends: 11 + 1 gives 0, and 0 - 1 gives 11. Paging does not
// write activeTank, so the tank used in battle stays the same until a purchase, an upgrade or
// ChooseTank.
void MenuController::ChangeActiveTank(int d) {
    if (clickSound) clickSound->Play();
    choosenTank += d;
    if (choosenTank >= kRosterTanks) choosenTank = 0;
    if (choosenTank < 0) choosenTank = kRosterTanks - 1;
    ShowTank(choosenTank, true);
    UpdateStats();
    ChangeUpgradeStats();
}

// Redraws the buttons, price, stars, bonuses, marker and dots for choosenTank. It reads ownership
// and level from the store, so callers write their changes first and call this last.
void MenuController::ChangeUpgradeStats() {
    auto& store = engine().profile;
    const int t = choosenTank;
    const std::string key = TankKey(t);
    const bool owned = store.HasKey(key);
    if (owned) {
        bool inUse = ReadIndex(store, keys::activeTank, kRosterTanks) == t;
        Show(upgradeBtn, true);
        Show(selectBtn, !inUse);
        Show(blockedBtn, false);
        Show(buyBtn, false);
        Show(isActiveObj, inUse);
    } else {
        // BuyTank charges this member and not the table, so it must match the tank on view. Start
        // and ChangeActiveTank therefore call this method after they set choosenTank. For tank 3
        // it becomes 800.
        if (t >= 1 && t < kRosterTanks) buyCost = TankPartsPrice(t);
        Show(upgradeBtn, false);
        Show(selectBtn, false);
        Show(isActiveObj, false);
        Show(blockedBtn, false);
        Show(buyBtn, true);
        if (buyCostTxt) buyCostTxt->text = std::to_string(buyCost);
    }
    const int lvl = ReadCount(store, key);
    // The button was switched on above only for an owned tank, so this also skips the stars of an
    // unowned one. Star i is lit when lvl is at least i: level 0 lights one star, level 2 all
    // three.
    if (upgradeBtn && upgradeBtn->activeSelf()) {
        for (int i = 0; i < static_cast<int>(upgradeStars.size()); ++i) {
            if (eng::Image* star = upgradeStars[static_cast<size_t>(i)])
                star->color = lvl < i ? eng::Color::Black() : eng::Color::White();
        }
        // At the top the button can only refuse, so it says so.
        if (upgradeCostTxt) upgradeCostTxt->text = lvl >= kTankMaxUpgrade ? "MAX" : std::to_string(kTankUpgradeCost);
    }
    Show(upgradeInfo, owned);
    if (extraDmgTxt) extraDmgTxt->text = owned ? ExtraDmgText(lvl) : "";
    if (extraShieldTxt) extraShieldTxt->text = owned ? ExtraShieldText(lvl) : "";
    // The map marker carries the tank that the next battle uses.
    if (markerTankImage) {
        // Uses the stored tank and not choosenTank, so paging leaves the marker alone. An index
        // beyond tankIcons keeps the present sprite.
        int active = ReadIndex(store, keys::activeTank, kRosterTanks);
        if (active < static_cast<int>(tankIcons.size()))
            markerTankImage->sprite = tankIcons[static_cast<size_t>(active)];
    }
    ChangeDotsSprites();
}

// Dot i stands for tank i, and owning the tank means that its key exists.
void MenuController::ChangeDotsSprites() {
    if (!dotsHolder) return;
    auto& store = engine().profile;
    for (int i = 0; i < dotsHolder->childCount(); ++i)
        if (auto* im = dotsHolder->GetChild(i)->GetComponent<eng::Image>())
            im->sprite = store.HasKey(TankKey(i)) ? OpenDotSprite : closedDotSprite;
}

void MenuController::BuyTank() {
    auto& store = engine().profile;
    const std::string key = TankKey(choosenTank);
    // Buying again would reset a paid upgrade level to 0.
    if (store.HasKey(key)) return;
    // Read afresh because the shop may have changed the stored parts since the last refresh.
    parts = ReadCount(store, keys::parts);
    if (parts < buyCost) {
        if (notEnouthSound) notEnouthSound->Play();
        return;
    }
    if (upgradeSound) upgradeSound->Play();
    parts -= buyCost;
    // Unlocking, payment and selection are stored as one, so parts are not taken without the tank.
    // With 650 parts, tank 1 at 300 leaves 350.
    eng::ProfileStore::Transaction all(store);
    // Creating the key is what grants ownership; the 0 is the upgrade level.
    store.SetInt(key, 0);
    store.SetInt(keys::parts, parts);
    if (partsTxt) partsTxt->text = std::to_string(parts);
    store.SetInt(keys::activeTank, choosenTank);
    ChangeUpgradeStats();
}

// The price is the same for both steps: 1200 coins at level 0 become 700 at level 1, then 200 at
// level 2. The tank on view also becomes the active one.
void MenuController::UpgradeTank() {
    auto& store = engine().profile;
    const std::string key = TankKey(choosenTank);
    const int lvl = ReadCount(store, key);
    coins = ReadCount(store, keys::coins);
    // An unowned tank must be refused here, since writing a level under its key would make it
    // owned without payment.
    if (!store.HasKey(key) || lvl >= kTankMaxUpgrade || coins < kTankUpgradeCost) {
        if (notEnouthSound) notEnouthSound->Play();
    } else {
        if (upgradeSound) upgradeSound->Play();
        coins -= kTankUpgradeCost;
        eng::ProfileStore::Transaction all(store);
        store.SetInt(keys::coins, coins);
        store.SetInt(key, lvl + 1);
        if (coinsTxt) coinsTxt->text = std::to_string(coins);
        store.SetInt(keys::activeTank, choosenTank);
    }
    ChangeUpgradeStats();
}

void MenuController::ChooseTank() {
    if (clickSound) clickSound->Play();
    auto& store = engine().profile;
    // Only a tank the player owns goes into battle.
    if (store.HasKey(TankKey(choosenTank))) store.SetInt(keys::activeTank, choosenTank);
    // Runs for an unowned tank too, where the stored choice has not changed and the panel simply
    // shows the same state again.
    ChangeUpgradeStats();
    UpdateStats();
}

}  // namespace game
