/*
 * Runs the shop overlay that takes the place of the main canvas: paging, gem exchanges, free
 * energy and the video reward. Opening the overlay shows it, picks a page and hides the main
 * canvas; closing reverses that. Purchases go by index through BuyOffer to the shared rules, which
 * work on the stored balances. SetUIStats then copies the store into the members and labels, so
 * the members serve display and do not decide a purchase.
 */
#include "menu/shop_controller.h"

#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

// Built once, on the first call. The eight purchase names also stand in kShopOffers, so a renamed
// method has to be changed in both places.
const eng::MethodTable& ShopController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("OpenShopCanvas", &ShopController::OpenShopCanvas);
        m.Add("ChangeShopItems", &ShopController::ChangeShopItems);
        m.Add("CloseShopCanvas", &ShopController::CloseShopCanvas);
        m.Add("AddEnergy", &ShopController::AddEnergy);
        m.Add("GemsAds", &ShopController::GemsAds);
        m.Add("SetUIStats", &ShopController::SetUIStats);
        m.Add("BuyEnergy10ForGems10", &ShopController::BuyEnergy10ForGems10);
        m.Add("BuyEnergy30ForGems20", &ShopController::BuyEnergy30ForGems20);
        m.Add("BuyParts25ForGems15", &ShopController::BuyParts25ForGems15);
        m.Add("BuyParts50ForGems25", &ShopController::BuyParts50ForGems25);
        m.Add("BuyParts100ForGems40", &ShopController::BuyParts100ForGems40);
        m.Add("BuyCoins25ForGems10", &ShopController::BuyCoins25ForGems10);
        m.Add("BuyCoins150ForGems50", &ShopController::BuyCoins150ForGems50);
        m.Add("BuyCoins400ForGems100", &ShopController::BuyCoins400ForGems100);
        return m;
    }();
    return t;
}

void ShopController::Start() {
    auto& store = engine().profile;
    // Comes before SetUIStats so that the first labels show the stored defaults on a new profile.
    WriteFirstRunDefaults(store, {keys::coins, keys::gems, keys::parts});
    SetUIStats();
}

// The page p is chosen on each opening, so the page left open last time does not matter.
void ShopController::OpenShopCanvas(int p) {
    if (clickSound) clickSound->Play();
    if (ShopCanvas) ShopCanvas->SetActive(true);
    ChangeShopItems(p);
    // Hiding this canvas and showing it again in CloseShopCanvas is what makes a MenuRefresh on it
    // run OnEnable and reread the balances.
    if (mainCanvasHolder) mainCanvasHolder->SetActive(false);
    SetUIStats();  // the menu may have spent since the shop last looked
}

// Pages and tabs are walked separately, so the two lists may differ in length. With p = 1, page 1
// is shown and tab 1 grows to 1.08; a p outside the lists hides all pages and resets all tabs.
void ShopController::ChangeShopItems(int p) {
    if (clickSound) clickSound->Play();
    for (size_t i = 0; i < shopItems.size(); ++i)
        if (shopItems[i]) shopItems[i]->SetActive(static_cast<int>(i) == p);
    for (size_t i = 0; i < pageTabs.size(); ++i) {
        if (!pageTabs[i]) continue;
        bool on = static_cast<int>(i) == p;
        float k = on ? 1.08f : 1.0f;
        pageTabs[i]->SetLocalScale({k, k, k});
        if (auto* im = pageTabs[i]->GetComponent<eng::Image>()) im->color = on ? activeTabColor : tabColor;
    }
}

void ShopController::CloseShopCanvas() {
    if (ShopCanvas) ShopCanvas->SetActive(false);
    if (mainCanvasHolder) mainCanvasHolder->SetActive(true);
    if (clickSound) clickSound->Play();
}

// Reads the store before it prints, unlike the menu's method of the same name, so callers need
// only write their change to the store first.
void ShopController::SetUIStats() {
    auto& store = engine().profile;
    coins = ReadCount(store, keys::coins);
    energy = ReadCount(store, keys::energy);
    gems = ReadCount(store, keys::gems);
    parts = ReadCount(store, keys::parts);
    if (coinsTxt) coinsTxt->text = std::to_string(coins);
    if (partsTxt) partsTxt->text = std::to_string(parts);
    if (energyTxt) energyTxt->text = std::to_string(energy);
    if (gemsTxt) gemsTxt->text = std::to_string(gems);
}

void ShopController::AddEnergy() {
    // A single write needs no transaction; SetUIStats reads the new value back for the label.
    energy = Grant(engine().profile, keys::energy, 5);
    SetUIStats();
}

void ShopController::GemsAds() {
    auto& store = engine().profile;
    // Keeps the gems and the claim day together in the store.
    eng::ProfileStore::Transaction all(store);
    gems = Grant(store, keys::gems, kShopVideoGems);
    if (buySound) buySound->Play();
    SetUIStats();
    // The menu's daily video uses this key as well, so this claim marks that mission as watched
    // for today.
    RecordClaim(store, keys::gemsDay, engine().clock);
}

void ShopController::BuyOffer(int i) {
    // The prefix reaches the free function behind the member's name. It plays the sale or refusal
    // sound itself, so its result is not needed here.
    game::BuyOffer(engine().profile, kShopOffers[i], buySound, notEnouthSound);
    SetUIStats();
}

// The numbers are rows of kShopOffers and must stay within 0 to 7, in step with the order of that
// table.
void ShopController::BuyEnergy10ForGems10() { BuyOffer(0); }
void ShopController::BuyEnergy30ForGems20() { BuyOffer(1); }
void ShopController::BuyParts25ForGems15() { BuyOffer(2); }
void ShopController::BuyParts50ForGems25() { BuyOffer(3); }
void ShopController::BuyParts100ForGems40() { BuyOffer(4); }
void ShopController::BuyCoins25ForGems10() { BuyOffer(5); }
void ShopController::BuyCoins150ForGems50() { BuyOffer(6); }
void ShopController::BuyCoins400ForGems100() { BuyOffer(7); }

}  // namespace game
