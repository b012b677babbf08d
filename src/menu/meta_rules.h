#pragma once
// The numbers of the meta-game (tank prices, upgrade steps, mission goals, the exchange offers) and the one
// way every screen spends and grants currency.
#include <cstdint>
#include <string>

namespace eng {
class AudioSource;
class ProfileStore;
}  // namespace eng

namespace game {

// ---- Campaign roster ----
inline constexpr int kRosterTanks = 12;
inline constexpr int kTankUpgradeCost = 500;  // coins, either step
inline constexpr int kTankMaxUpgrade = 2;
// Parts price of campaign tank t; 0 for tank 0 (free) and for any index outside the roster.
int TankPartsPrice(int t);
// What the roster's bonus labels say for an upgrade level: "+ 0", "+ 15", "+ 30" and "+ 0", "+ 100", "+ 200".
const char* ExtraDmgText(int upgradeLevel);
const char* ExtraShieldText(int upgradeLevel);

// ---- Missions ----
inline constexpr int kKillGoal = 100;
inline constexpr int kKillReward = 100;  // coins
inline constexpr int kLevelsGoal = 10;
inline constexpr int kLevelsReward = 200;  // parts
inline constexpr int kMenuVideoGems = 10;
inline constexpr int kShopVideoGems = 5;

// ---- Upgrade screen ----
inline constexpr int kWorkshopTanks = 6;
inline constexpr int kWorkshopUpgradeCost = 100;  // coins
inline constexpr int kWorkshopHpStep = 44;
inline constexpr int kWorkshopDmgStep = 4;
// Parts to unlock tank t on the upgrade screen; 0 when it has no price (tank 0, or beyond tank 5).
int WorkshopPartsPrice(int t);

// ---- Exchanges: gems for the other currencies ----
struct Offer {
    const char* name;  // the method a shop button calls
    int gems;          // price
    int coins, parts, energy;
};
inline constexpr int kOfferCount = 8;
extern const Offer kMenuOffers[kOfferCount];
extern const Offer kShopOffers[kOfferCount];

// Pays an offer from the stored balances: reads "gems" afresh, refuses (writing nothing) when it is below
// the price, otherwise writes the new "gems" and adds the goods to the stored "coins", "parts" and "energy".
// Another screen of the same scene may have spent since this one last looked, so nothing is taken from a
// working copy.
bool PayOffer(eng::ProfileStore& store, const Offer& offer);
// A shop button's purchase: PayOffer, then the sound of a sale or of a refusal (either may be unset).
bool BuyOffer(eng::ProfileStore& store, const Offer& offer, eng::AudioSource* paid, eng::AudioSource* refused);
// Adds to a stored counter, read afresh; returns the new value.
int32_t Grant(eng::ProfileStore& store, const std::string& key, int32_t amount);

}  // namespace game
