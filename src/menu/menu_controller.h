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
    eng::Ref<eng::GameObject> choosenLevelImage;  // marker on the chosen node
    eng::Ref<eng::GameObject> map;                // the map content that scrolls sideways
    eng::Ref<eng::Text> levelTxt;
    eng::Ref<eng::Text> extraDmgTxt;
    eng::Ref<eng::Text> extraShieldTxt;
    eng::Ref<eng::Text> coinsTxt;
    eng::Ref<eng::Text> gemsTxt;
    eng::Ref<eng::Text> partsTxt;
    int coins = 0, gems = 0, parts = 0;  // working copies of the balances
    int choosenTank = 0;                 // the tank the roster shows
    int level = 0;                       // "progressLevel" at start
    eng::Ref<eng::AudioSource> clickSound;
    eng::Ref<eng::AudioSource> notEnouthSound;
    eng::Ref<eng::AudioSource> upgradeSound;
    eng::Ref<eng::GameObject> btnsHolder;    // the four tab buttons
    eng::Ref<eng::GameObject> panelsHolder;  // the four tab panels, in the same order
    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::Image> transitionImage;
    std::vector<eng::GameObject*> shopTypeBtns, shopOblects;  // index-aligned
    eng::SpriteId activeTypeBtnSprite = eng::kNoSprite, notActiveTypeBtnSprite = eng::kNoSprite;
    eng::Ref<eng::GameObject> RatePopUp;
    eng::Ref<eng::GameObject> tutorialHand;
    eng::Ref<eng::Text> buyCostTxt;
    eng::Ref<eng::Text> upgradeCostTxt;
    std::vector<eng::Image*> upgradeStars;  // three
    eng::Ref<eng::GameObject> upgradeBtn;
    eng::Ref<eng::GameObject> selectBtn;
    eng::Ref<eng::GameObject> blockedBtn;
    eng::Ref<eng::GameObject> buyBtn;
    eng::Ref<eng::GameObject> isActiveObj;
    eng::Ref<eng::GameObject> tanksHolder;       // tank views named "0" to "11"
    eng::Ref<eng::GameObject> tanksStatsHolder;  // their stat panels, same positions
    eng::Ref<eng::GameObject> dotsHolder;        // one page dot per tank
    int buyCost = 0;
    eng::SpriteId closedDotSprite = eng::kNoSprite, OpenDotSprite = eng::kNoSprite;
    eng::Ref<eng::GameObject> adsReadyBtn;
    eng::Ref<eng::GameObject> adsWatchedObj;
    eng::Ref<eng::Image> adsRewardFill;
    eng::Ref<eng::GameObject> kill100ReadyBtn;
    eng::Ref<eng::GameObject> kill100WatchedObj;
    eng::Ref<eng::Image> kill100RewardFill;
    eng::Ref<eng::Text> kill100Txt;
    eng::Ref<eng::GameObject> finish10ReadyBtn;
    eng::Ref<eng::GameObject> finish10WatchedObj;
    eng::Ref<eng::Image> finish10RewardFill;
    eng::Ref<eng::Text> finish10Txt;
    eng::Ref<eng::GameObject> missionReadyNotify;

    // Scene extras, each optional.
    eng::Ref<MapScroller> mapScroller;      // eases the map to the chosen node; drags it
    eng::Ref<eng::GameObject> mainCanvas;   // hidden while a shop overlay is open
    eng::Ref<eng::Image> markerTankImage;   // the selected tank, drawn on the map marker
    std::vector<eng::SpriteId> tankIcons;    // its picture per tank
    eng::Ref<eng::Text> playLevelTxt;       // the chosen level on the play button
    eng::Ref<eng::GameObject> upgradeInfo;  // stars and bonuses: shown for an owned tank only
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
    eng::Ref<MenuController> menu;
    void OnEnable() override;

private:
    bool seen_ = false;
};

}  // namespace game
