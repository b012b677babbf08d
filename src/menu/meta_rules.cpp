/*
 * Holds the price tables and the gem offers and does the balance arithmetic that the menu and the
 * shop share. A screen picks an offer row and passes it to BuyOffer, which leaves the payment to
 * PayOffer and then plays one of two sounds. PayOffer adds the goods through Grant, which the
 * mission and video rewards use too. No balance is kept here between calls.
 */
#include "menu/meta_rules.h"

#include <cstdint>

#include "platform/audio.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

namespace {
// Indexed by tank. A price too many does not compile, but one too few leaves a 0 at the end, which
// makes the last tank free.
constexpr int kTankPrices[kRosterTanks] = {0, 300, 500, 800, 1000, 1500, 1850, 2000, 2500, 3000, 4000, 5000};
constexpr int kWorkshopPrices[kWorkshopTanks] = {0, 100, 300, 600, 800, 900};
}  // namespace

int TankPartsPrice(int t) { return t >= 0 && t < kRosterTanks ? kTankPrices[t] : 0; }

int WorkshopPartsPrice(int t) { return t >= 0 && t < kWorkshopTanks ? kWorkshopPrices[t] : 0; }

// A level the battle gives no bonus for (an edited profile) shows the plain tank.
const char* ExtraDmgText(int upgradeLevel) {
    switch (upgradeLevel) {
        case 1:
            return "+ 15";
        case 2:
            return "+ 30";
        default:
            return "+ 0";
    }
}

const char* ExtraShieldText(int upgradeLevel) {
    switch (upgradeLevel) {
        case 1:
            return "+ 100";
        case 2:
            return "+ 200";
        default:
            return "+ 0";
    }
}

// After the name come the price in gems, then coins, parts and energy: the second row takes 50
// gems and gives 200 coins.
const Offer kMenuOffers[kOfferCount] = {
    {"BuyCoins50ForGems25", 25, 50, 0, 0},     {"BuyCoins200ForGems50", 50, 200, 0, 0},
    {"BuyCoins500ForGems100", 100, 500, 0, 0}, {"BuyCoins1000ForGems200", 200, 1000, 0, 0},
    {"BuyParts50ForGems50", 50, 0, 50, 0},     {"BuyParts110ForGems100", 100, 0, 110, 0},
    {"BuyParts300ForGems200", 200, 0, 300, 0}, {"BuyParts800ForGems400", 400, 0, 800, 0},
};

// Two rows give more than their names say: the 100 parts come with 5 energy, and the 400 coins
// with 40 parts.
const Offer kShopOffers[kOfferCount] = {
    {"BuyEnergy10ForGems10", 10, 0, 0, 10},  {"BuyEnergy30ForGems20", 20, 0, 0, 30},
    {"BuyParts25ForGems15", 15, 0, 25, 0},   {"BuyParts50ForGems25", 25, 0, 50, 0},
    {"BuyParts100ForGems40", 40, 0, 100, 5}, {"BuyCoins25ForGems10", 10, 25, 0, 0},
    {"BuyCoins150ForGems50", 50, 150, 0, 0}, {"BuyCoins400ForGems100", 100, 400, 40, 0},
};

int32_t Grant(eng::ProfileStore& store, const std::string& key, int32_t amount) {
    // The sum is made in 64 bits, so a nearly full balance cannot overflow before Saturate brings
    // it back to 32.
    const int32_t v = Saturate(int64_t{ReadCount(store, key)} + amount);
    store.SetInt(key, v);
    return v;
}

bool PayOffer(eng::ProfileStore& store, const Offer& offer) {
    int32_t gems = ReadCount(store, keys::gems);
    // A balance equal to the price is enough: 50 gems buy a 50-gem offer and leave 0.
    if (gems < offer.gems) return false;
    eng::ProfileStore::Transaction all(store);  // paid and granted together, or not at all
    store.SetInt(keys::gems, gems - offer.gems);
    if (offer.coins) Grant(store, keys::coins, offer.coins);
    if (offer.parts) Grant(store, keys::parts, offer.parts);
    if (offer.energy) Grant(store, keys::energy, offer.energy);
    return true;
}

bool BuyOffer(eng::ProfileStore& store, const Offer& offer, eng::AudioSource* paid, eng::AudioSource* refused) {
    bool ok = PayOffer(store, offer);
    // The conditional picks the source first, and the if then tests that pointer for null.
    if (eng::AudioSource* sound = ok ? paid : refused) sound->Play();
    return ok;
}

}  // namespace game
