#pragma once
// The main menu, the hub between campaign battles: balances, the player's level, the level map, the tank
// roster, the missions and the exchange shop. One per "Menu" scene. Split by theme over menu_*.cpp.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace game {

class MapScroller;

class MenuController : public eng::Behaviour {
    ENG_BEHAVIOUR(MenuController)
public:
    // ---- Map and header (menu_controller.cpp) ----
    eng::GameObject* choosenLevelImage = nullptr;  // marker on the chosen node
    eng::GameObject* map = nullptr;                // the map content that scrolls sideways
    eng::Text* levelTxt = nullptr;
    eng::Text* extraDmgTxt = nullptr;
    eng::Text* extraShieldTxt = nullptr;
    eng::Text* coinsTxt = nullptr;
    eng::Text* gemsTxt = nullptr;
    eng::Text* partsTxt = nullptr;
    int coins = 0, gems = 0, parts = 0;  // working copies of the balances
    int choosenTank = 0;                 // the tank the roster shows
    int level = 0;                       // "progressLevel" at start
    eng::AudioSource* clickSound = nullptr;
    eng::AudioSource* notEnouthSound = nullptr;
    eng::AudioSource* upgradeSound = nullptr;
    eng::GameObject* btnsHolder = nullptr;    // the four tab buttons
    eng::GameObject* panelsHolder = nullptr;  // the four tab panels, in the same order
    eng::AudioSource* music = nullptr;
    eng::Image* transitionImage = nullptr;
    std::vector<eng::GameObject*> shopTypeBtns, shopOblects;  // index-aligned
    eng::SpriteId activeTypeBtnSprite = eng::kNoSprite, notActiveTypeBtnSprite = eng::kNoSprite;
    eng::GameObject* RatePopUp = nullptr;
    eng::GameObject* tutorialHand = nullptr;
    eng::Text* buyCostTxt = nullptr;
    eng::Text* upgradeCostTxt = nullptr;
    std::vector<eng::Image*> upgradeStars;  // three
    eng::GameObject* upgradeBtn = nullptr;
    eng::GameObject* selectBtn = nullptr;
    eng::GameObject* blockedBtn = nullptr;
    eng::GameObject* buyBtn = nullptr;
    eng::GameObject* isActiveObj = nullptr;
    eng::GameObject* tanksHolder = nullptr;       // tank views named "0" to "11"
    eng::GameObject* tanksStatsHolder = nullptr;  // their stat panels, same positions
    eng::GameObject* dotsHolder = nullptr;        // one page dot per tank
    int buyCost = 0;
    eng::SpriteId closedDotSprite = eng::kNoSprite, OpenDotSprite = eng::kNoSprite;
    eng::GameObject* adsReadyBtn = nullptr;
    eng::GameObject* adsWatchedObj = nullptr;
    eng::Image* adsRewardFill = nullptr;
    eng::GameObject* kill100ReadyBtn = nullptr;
    eng::GameObject* kill100WatchedObj = nullptr;
    eng::Image* kill100RewardFill = nullptr;
    eng::Text* kill100Txt = nullptr;
    eng::GameObject* finish10ReadyBtn = nullptr;
    eng::GameObject* finish10WatchedObj = nullptr;
    eng::Image* finish10RewardFill = nullptr;
    eng::Text* finish10Txt = nullptr;
    eng::GameObject* missionReadyNotify = nullptr;

    // Scene extras, each optional.
    MapScroller* mapScroller = nullptr;      // eases the map to the chosen node; drags it
    eng::GameObject* mainCanvas = nullptr;   // hidden while a shop overlay is open
    eng::Image* markerTankImage = nullptr;   // the selected tank, drawn on the map marker
    std::vector<eng::SpriteId> tankIcons;    // its picture per tank
    eng::Text* playLevelTxt = nullptr;       // the chosen level on the play button
    eng::GameObject* upgradeInfo = nullptr;  // stars and bonuses: shown for an owned tank only
    std::vector<std::string> biomeNames;     // by biome index, for that label
    eng::Color tabColor{1, 1, 1, 1}, activeTabColor{1, 1, 1, 1};

    void Start() override;
    void Update() override;
    void PressMenuBtn(int b);
    void StartLevel();
    void SceneTransitionPerform(const std::string& scene);
    void OpenRatePopUp(bool open);
    void DeletePP();
    // From a map node: its local x on the map and the node itself.
    void SetChoosenLevel(float x, eng::GameObject* node);
    void SetUIStats();
    void UpdateStats();
    // True while a drag may scroll the map: the map tab is up and nothing covers it.
    bool MapInputOpen() const;

    // ---- Roster (menu_roster.cpp) ----
    void ChangeActiveTank(int d);
    void BuyTank();
    void UpgradeTank();
    void ChooseTank();
    void ChangeUpgradeStats();
    void ChangeDotsSprites();

    // ---- Missions (menu_missions.cpp) ----
    void CheckMissionsStatus();
    void Get100KillReward();
    void Get10LvlReward();
    void GemsAds();

    // ---- Shop (menu_shop.cpp) ----
    void ShopChangeType(int c);
    void BuyCoins50ForGems25();
    void BuyCoins200ForGems50();
    void BuyCoins500ForGems100();
    void BuyCoins1000ForGems200();
    void BuyParts50ForGems50();
    void BuyParts110ForGems100();
    void BuyParts300ForGems200();
    void BuyParts800ForGems400();

private:
    void ShowTank(int t, bool resetOthers);
    void BuyOffer(int i);
    bool markerPlaced_ = false;  // a node has been chosen on the map
    bool markerChecked_ = false;
};

// Sits on the menu's main canvas: when a shop overlay hands the screen back, the menu shows what was
// bought there.
class MenuRefresh : public eng::Behaviour {
    ENG_BEHAVIOUR(MenuRefresh)
public:
    MenuController* menu = nullptr;
    void OnEnable() override;

private:
    bool seen_ = false;
};

}  // namespace game
