// The menu's shop panel: category pages and the eight gem exchanges for coins and parts.
#include <cstdlib>

#include "menu/menu_controller.h"
#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game {

// A button is matched by the number in its name, and its page is the one at the same list index. A
// missing button leaves on false, so its page is hidden.
void MenuController::ShopChangeType(int c) {
    if (clickSound) clickSound->Play();
    for (size_t i = 0; i < shopTypeBtns.size(); ++i) {
        eng::GameObject* btn = shopTypeBtns[i];
        bool on = btn && std::atoi(btn->name.c_str()) == c;
        if (btn)
            if (auto* im = btn->GetComponent<eng::Image>())
                im->sprite = on ? activeTypeBtnSprite : notActiveTypeBtnSprite;
        if (i < shopOblects.size() && shopOblects[i]) shopOblects[i]->SetActive(on);
    }
}

void MenuController::BuyOffer(int i) {
    auto& store = engine().profile;
    // The game:: prefix is needed because the member of the same name hides the free function. The
    // index is not checked, so i must be 0 to 7.
    game::BuyOffer(store, kMenuOffers[i], upgradeSound, notEnouthSound);
    // The working copies follow the store, whoever else spent meanwhile.
    coins = ReadCount(store, keys::coins);
    // Read after a refusal as well, so the labels are right either way.
    parts = ReadCount(store, keys::parts);
    gems = ReadCount(store, keys::gems);
    SetUIStats();
}

// Each number is a row of kMenuOffers, so reordering that table changes what these buttons sell.
void MenuController::BuyCoins50ForGems25() { BuyOffer(0); }
void MenuController::BuyCoins200ForGems50() { BuyOffer(1); }
void MenuController::BuyCoins500ForGems100() { BuyOffer(2); }
void MenuController::BuyCoins1000ForGems200() { BuyOffer(3); }
void MenuController::BuyParts50ForGems50() { BuyOffer(4); }
void MenuController::BuyParts110ForGems100() { BuyOffer(5); }
void MenuController::BuyParts300ForGems200() { BuyOffer(6); }
void MenuController::BuyParts800ForGems400() { BuyOffer(7); }

}  // namespace game
