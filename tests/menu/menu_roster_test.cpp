// The tank roster: paging, buying with parts, upgrading with coins, selecting.
#include <string>

#include "menu/meta_rules.h"
#include "menu_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class Roster : public MenuFixture {
protected:
    // The tank view, stat panel and dot the roster shows; -1 when not exactly one.
    int ShownTank() {
        MenuController& mc = menu();
        int shown = -1;
        for (int i = 0; i < mc.tanksHolder->childCount(); ++i) {
            if (!On(mc.tanksHolder->GetChild(i))) continue;
            if (shown >= 0) return -1;
            shown = std::stoi(mc.tanksHolder->GetChild(i)->name);
            if (!On(mc.tanksStatsHolder->GetChild(i))) return -1;
            if (mc.dotsHolder->GetChild(i)->localScale().x != 1.5f) return -1;
        }
        for (int i = 0; i < mc.tanksStatsHolder->childCount(); ++i)
            if (i != shown && On(mc.tanksStatsHolder->GetChild(i))) return -1;
        return shown;
    }
    // Opens the roster and pages to tank t.
    void PageTo(int t) {
        menu().PressMenuBtn(1);
        while (menu().choosenTank != t) menu().ChangeActiveTank(1);
    }
    int LitStars() {
        int n = 0;
        for (auto* s : menu().upgradeStars) n += s->color == eng::Color::White();
        return n;
    }
};

TEST_F(Roster, PagingWrapsBothWaysAndNeverSelects) {
    Boot();
    EXPECT_EQ(ShownTank(), 0);
    menu().ChangeActiveTank(-1);
    EXPECT_EQ(menu().choosenTank, 11);
    EXPECT_EQ(ShownTank(), 11);
    menu().ChangeActiveTank(1);
    EXPECT_EQ(ShownTank(), 0);
    for (int i = 0; i < 5; ++i) menu().ChangeActiveTank(1);
    EXPECT_EQ(ShownTank(), 5);
    EXPECT_FALSE(store.HasKey(keys::activeTank));
    // A tank not owned: only the buy button, its price, no bonus texts, the closed dot.
    MenuController& mc = menu();
    EXPECT_TRUE(On(mc.buyBtn));
    EXPECT_FALSE(On(mc.upgradeBtn) || On(mc.selectBtn) || On(mc.isActiveObj) || On(mc.blockedBtn));
    EXPECT_EQ(mc.buyCostTxt->text, "1500");
    EXPECT_EQ(mc.extraDmgTxt->text, "");
    EXPECT_EQ(mc.dotsHolder->GetChild(5)->GetComponent<eng::Image>()->sprite, mc.closedDotSprite);
    EXPECT_EQ(mc.dotsHolder->GetChild(0)->GetComponent<eng::Image>()->sprite, mc.OpenDotSprite);
}

TEST_F(Roster, BuyingTakesExactlyThePrice) {
    struct Case {
        int tank, parts;
        bool bought;
    };
    const Case cases[] = {{3, 800, true}, {3, 799, false}, {1, 300, true}, {11, 5000, true}, {11, 4999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tank " + std::to_string(c.tank) + " with " + std::to_string(c.parts) + " parts");
        store.DeleteAll();
        store.SetInt(keys::parts, c.parts);
        Boot();
        PageTo(c.tank);
        MenuController& mc = menu();
        const int refusals = Plays(mc.notEnouthSound), successes = Plays(mc.upgradeSound);
        Tap(mc.buyBtn);
        EXPECT_EQ(store.HasKey(TankKey(c.tank)), c.bought);
        if (c.bought) {
            EXPECT_EQ(store.GetInt(TankKey(c.tank)), 0);
            EXPECT_EQ(store.GetInt(keys::parts), 0);
            EXPECT_EQ(mc.partsTxt->text, "0");
            EXPECT_EQ(store.GetInt(keys::activeTank), c.tank);
            EXPECT_EQ(Plays(mc.upgradeSound), successes + 1);
            // Owned and in use: upgrade, the in-use badge, one star, "500", "+ 0"; no select, no buy.
            EXPECT_TRUE(On(mc.upgradeBtn) && On(mc.isActiveObj));
            EXPECT_FALSE(On(mc.selectBtn) || On(mc.buyBtn));
            EXPECT_EQ(LitStars(), 1);
            EXPECT_EQ(mc.upgradeCostTxt->text, "500");
            EXPECT_EQ(mc.extraDmgTxt->text, "+ 0");
            EXPECT_EQ(mc.extraShieldTxt->text, "+ 0");
            EXPECT_EQ(mc.dotsHolder->GetChild(c.tank)->GetComponent<eng::Image>()->sprite, mc.OpenDotSprite);
        } else {
            EXPECT_EQ(store.GetInt(keys::parts), c.parts);
            EXPECT_FALSE(store.HasKey(keys::activeTank));
            EXPECT_EQ(Plays(mc.notEnouthSound), refusals + 1);
        }
    }
}

TEST_F(Roster, UpgradingTwiceAtMostForExactlyTheCoins) {
    struct Case {
        int levelBefore, coins;
        int levelAfter;
        const char *cost, *dmg, *shield;
        int stars;
    };
    const Case cases[] = {
        {0, 500, 1, "500", "+ 15", "+ 100", 2},
        {0, 499, 0, "500", "+ 0", "+ 0", 1},
        {1, 500, 2, "MAX", "+ 30", "+ 200", 3},
        {2, 99999, 2, "MAX", "+ 30", "+ 200", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelBefore) + " with " + std::to_string(c.coins) + " coins");
        store.DeleteAll();
        store.SetInt(keys::coins, c.coins);
        store.SetInt(TankKey(4), c.levelBefore);
        Boot();
        PageTo(4);  // owned but not the selected tank
        Tap(menu().upgradeBtn);
        MenuController& mc = menu();
        bool done = c.levelAfter != c.levelBefore;
        EXPECT_EQ(store.GetInt(TankKey(4)), c.levelAfter);
        EXPECT_EQ(store.GetInt(keys::coins), done ? c.coins - 500 : c.coins);
        EXPECT_EQ(mc.coinsTxt->text, std::to_string(store.GetInt(keys::coins)));
        EXPECT_EQ(store.GetInt(keys::activeTank), done ? 4 : 0);  // an upgrade also selects
        EXPECT_EQ(Plays(mc.notEnouthSound), done ? 0 : 1);
        EXPECT_EQ(mc.upgradeCostTxt->text, c.cost);
        EXPECT_EQ(mc.extraDmgTxt->text, c.dmg);
        EXPECT_EQ(mc.extraShieldTxt->text, c.shield);
        EXPECT_EQ(LitStars(), c.stars);
    }
}

TEST_F(Roster, SelectingAnOwnedTank) {
    store.SetInt(TankKey(2), 1);
    Boot();
    PageTo(2);
    MenuController& mc = menu();
    EXPECT_TRUE(On(mc.selectBtn));
    EXPECT_FALSE(On(mc.isActiveObj));
    Tap(mc.selectBtn);
    EXPECT_EQ(store.GetInt(keys::activeTank), 2);
    EXPECT_FALSE(On(mc.selectBtn));
    EXPECT_TRUE(On(mc.isActiveObj));
    EXPECT_EQ(mc.markerTankImage->sprite, mc.tankIcons[2]);  // the map marker carries it
    // Buying an owned tank again (a stray buy button) would cost parts and reset its upgrade level.
    store.SetInt(keys::parts, 900);
    mc.buyCost = 500;
    mc.BuyTank();
    EXPECT_EQ(store.GetInt(TankKey(2)), 1);
    EXPECT_EQ(store.GetInt(keys::parts), 900);
    // A tank not owned is never selected, whatever calls for it.
    PageTo(7);
    mc.ChooseTank();
    EXPECT_EQ(store.GetInt(keys::activeTank), 2);
}

// "activeTank" is shared with the upgrade screen, whose range is shorter; each screen reads it against its
// own range and writes only values inside it.
TEST_F(Roster, ActiveTankIsReadWithinEachScreensRange) {
    struct Case {
        int stored;
        int menuShows, workshopShows;
    };
    const Case cases[] = {{3, 3, 3}, {9, 9, 0}, {42, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("activeTank " + std::to_string(c.stored));
        store.DeleteAll();
        store.SetInt(keys::activeTank, c.stored);
        Boot();
        EXPECT_EQ(menu().choosenTank, c.menuShows);
        EXPECT_EQ(ShownTank(), c.menuShows);
        Boot("Upgrade");
        UpgradeController& uc = workshop();
        EXPECT_EQ(uc.activeTank, c.workshopShows);
        EXPECT_EQ(store.GetInt(keys::activeTank), c.stored);  // reading writes nothing
        for (int i = 0; i < 8; ++i) {
            uc.ChangeChoosenTank(1);
            uc.SetActiveTank();
            int v = store.GetInt(keys::activeTank);
            EXPECT_TRUE(v >= 0 && v < kWorkshopTanks) << v;
        }
    }
}

}  // namespace
}  // namespace game::testing
