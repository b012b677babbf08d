#pragma once
// The exchange shop overlay: a canvas of its own that stands in for the scene's main canvas while it is
// open, with pages of gem exchanges for energy, parts and coins.
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace game {

class ShopController : public eng::Behaviour {
    ENG_BEHAVIOUR(ShopController)
public:
    eng::Ref<eng::GameObject> ShopCanvas;
    eng::Ref<eng::GameObject> mainCanvasHolder;
    std::vector<eng::GameObject*> shopItems;  // pages, one shown at a time
    eng::Ref<eng::AudioSource> clickSound;
    int coins = 0, gems = 0, parts = 0, energy = 0;
    eng::Ref<eng::Text> coinsTxt;
    eng::Ref<eng::Text> gemsTxt;
    eng::Ref<eng::Text> partsTxt;
    eng::Ref<eng::Text> energyTxt;  // may be left unset
    eng::Ref<eng::AudioSource> notEnouthSound;
    eng::Ref<eng::AudioSource> buySound;
    // Scene extra: the page buttons, highlighted with their page.
    std::vector<eng::GameObject*> pageTabs;
    eng::Color tabColor{1, 1, 1, 1}, activeTabColor{1, 1, 1, 1};

    void Start() override;
    void OpenShopCanvas(int p);
    void ChangeShopItems(int p);
    void CloseShopCanvas();
    void AddEnergy();
    void GemsAds();
    void SetUIStats();
    void BuyEnergy10ForGems10();
    void BuyEnergy30ForGems20();
    void BuyParts25ForGems15();
    void BuyParts50ForGems25();
    void BuyParts100ForGems40();
    void BuyCoins25ForGems10();
    void BuyCoins150ForGems50();
    void BuyCoins400ForGems100();

private:
    void BuyOffer(int i);
};

}  // namespace game
