// The exchanges of the menu's shop panel and of the shop overlay, and the two sharing one scene.
#include <string>

#include "menu/meta_rules.h"
#include "menu_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

using Shops = MenuFixture;

// Each of the sixteen offers, with exactly its price and with one gem less.
TEST_F(Shops, EveryExchangeAtAndBelowItsPrice) {
    for (bool overlay : {false, true}) {
        const Offer* offers = overlay ? kShopOffers : kMenuOffers;
        for (int i = 0; i < kOfferCount; ++i) {
            const Offer& o = offers[i];
            for (int short_ : {0, 1}) {
                SCOPED_TRACE(std::string(o.name) + (short_ ? " one gem short" : " at the price"));
                store.DeleteAll();
                store.SetInt(keys::gems, o.gems - short_);
                store.SetInt(keys::coins, 1000);
                store.SetInt(keys::parts, 2000);
                Boot();
                eng::Behaviour& b = overlay ? static_cast<eng::Behaviour&>(shop()) : menu();
                eng::AudioSource* refuse = overlay ? shop().notEnouthSound : menu().notEnouthSound;
                eng::AudioSource* ok = overlay ? shop().buySound : menu().upgradeSound;
                const int refusals = Plays(refuse), buys = Plays(ok);
                ASSERT_TRUE(b.CallByName(o.name));
                bool paid = short_ == 0;
                EXPECT_EQ(store.GetInt(keys::gems), paid ? 0 : o.gems - 1);
                EXPECT_EQ(store.GetInt(keys::coins), 1000 + (paid ? o.coins : 0));
                EXPECT_EQ(store.GetInt(keys::parts), 2000 + (paid ? o.parts : 0));
                EXPECT_EQ(store.GetInt(keys::energy), paid ? o.energy : 0);
                EXPECT_EQ(store.HasKey(keys::energy), paid && o.energy > 0);
                EXPECT_EQ(Plays(refuse), refusals + (paid ? 0 : 1));
                EXPECT_EQ(Plays(ok), buys + (paid ? 1 : 0));
                eng::Text* gemsLabel = overlay ? shop().gemsTxt : menu().gemsTxt;
                EXPECT_EQ(gemsLabel->text, std::to_string(store.GetInt(keys::gems)));
            }
        }
    }
}

// The overlay and the menu keep working copies of the same balances. Each spend reads the store first, so
// what one spent the other can no longer spend, and nothing is written back from an old copy.
TEST_F(Shops, TwoShopsInOneSceneNeverSpendTheSameGems) {
    store.SetInt(keys::gems, 30);
    store.SetInt(keys::coins, 100);
    Boot();
    MenuController& mc = menu();
    ShopController& sc = shop();
    Tap(engine->scene()->Find("Coins")->FindChild("Plus"));  // the overlay, on its coins page
    ASSERT_TRUE(On(sc.ShopCanvas));
    EXPECT_FALSE(On(mc.mainCanvas));
    EXPECT_TRUE(On(sc.shopItems[2]));
    sc.BuyEnergy10ForGems10();
    EXPECT_EQ(store.GetInt(keys::gems), 20);
    Tap(engine->scene()->Find("CloseBtn"));
    EXPECT_FALSE(On(sc.ShopCanvas));
    Step(1);
    EXPECT_EQ(mc.gemsTxt->text, "20");  // the menu shows what the overlay left
    mc.BuyCoins50ForGems25();           // 20 gems: refused, though the menu once saw 30
    EXPECT_EQ(store.GetInt(keys::gems), 20);
    EXPECT_EQ(store.GetInt(keys::coins), 100);
    mc.BuyParts50ForGems50();
    EXPECT_EQ(store.GetInt(keys::gems), 20);
    // And the other way round: the menu's mission pays coins; the overlay's next exchange adds to them.
    store.SetInt(keys::kill100, 100);
    mc.CheckMissionsStatus();
    mc.Get100KillReward();
    EXPECT_EQ(store.GetInt(keys::coins), 200);
    sc.BuyCoins25ForGems10();
    EXPECT_EQ(store.GetInt(keys::coins), 225);
    EXPECT_EQ(store.GetInt(keys::gems), 10);
    EXPECT_EQ(sc.coinsTxt->text, "225");
}

TEST_F(Shops, CategoriesFreeEnergyAndTheShopVideo) {
    Boot("Menu", 1920, 1080, 9);
    MenuController& mc = menu();
    mc.PressMenuBtn(3);
    Tap(mc.shopTypeBtns[1]);
    EXPECT_FALSE(On(mc.shopOblects[0]));
    EXPECT_TRUE(On(mc.shopOblects[1]));
    EXPECT_EQ(mc.shopTypeBtns[1]->GetComponent<eng::Image>()->sprite, mc.activeTypeBtnSprite);
    EXPECT_EQ(mc.shopTypeBtns[0]->GetComponent<eng::Image>()->sprite, mc.notActiveTypeBtnSprite);
    mc.ShopChangeType(7);  // no such category: every page hides
    EXPECT_FALSE(On(mc.shopOblects[0]) || On(mc.shopOblects[1]));

    ShopController& sc = shop();
    sc.OpenShopCanvas(0);
    Tap(engine->scene()->Find("AddEnergy")->FindChild("Free"));
    EXPECT_EQ(store.GetInt(keys::energy), 5);
    EXPECT_EQ(sc.energyTxt->text, "5");
    EXPECT_TRUE(On(mc.adsReadyBtn));
    sc.GemsAds();  // the overlay's video: 5 gems and today's video
    EXPECT_EQ(store.GetInt(keys::gems), 15);
    EXPECT_EQ(store.GetInt(keys::gemsDay), 9);
    sc.CloseShopCanvas();
    Step(1);
    EXPECT_FALSE(On(mc.adsReadyBtn));
    EXPECT_TRUE(On(mc.adsWatchedObj));
    EXPECT_EQ(mc.gemsTxt->text, "15");
}

}  // namespace
}  // namespace game::testing
