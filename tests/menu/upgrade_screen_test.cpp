// The upgrade screen: its start, the action buttons, unlocking with parts, the shared stat upgrade.
#include <string>

#include "menu/meta_rules.h"
#include "menu_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class Workshop : public MenuFixture {
protected:
    // Which action the screen offers for the shown tank: "buy", "activate", "upgrade" or "" for none.
    std::string Offered() {
        UpgradeController& uc = workshop();
        int n = On(uc.buyBtn) + On(uc.activateBtn) + On(uc.upgradeBtn);
        if (n != 1) return n ? "several" : "";
        return On(uc.buyBtn) ? "buy" : On(uc.activateBtn) ? "activate" : "upgrade";
    }
    void PageTo(int t) {
        while (workshop().activeTank != t) workshop().ChangeChoosenTank(1);
    }
};

// The campaign roster stores its paid upgrade levels in the same keys: the screen only fills in absent ones.
TEST_F(Workshop, StartUnlocksTanksOneToFiveWithoutTouchingCampaignLevels) {
    store.SetInt(TankKey(2), 2);
    store.SetInt(TankKey(4), 0);
    Boot("Upgrade");
    EXPECT_EQ(store.GetInt(TankKey(1)), 1);
    EXPECT_EQ(store.GetInt(TankKey(2)), 2);
    EXPECT_EQ(store.GetInt(TankKey(3)), 1);
    EXPECT_EQ(store.GetInt(TankKey(4)), 0);
    EXPECT_EQ(store.GetInt(TankKey(5)), 1);
    EXPECT_FALSE(store.HasKey(TankKey(6)));
    // The buttons are chosen at start: tank 0 is the active one.
    EXPECT_EQ(workshop().activeTank, 0);
    EXPECT_EQ(Offered(), "upgrade");
    for (int t = 1; t < kWorkshopTanks; ++t) {
        PageTo(t);
        EXPECT_EQ(Offered(), "activate") << t;
    }
    // Paging wraps both ways.
    workshop().ChangeChoosenTank(1);
    EXPECT_EQ(workshop().activeTank, 0);
    workshop().ChangeChoosenTank(-1);
    EXPECT_EQ(workshop().activeTank, kWorkshopTanks - 1);
    EXPECT_FLOAT_EQ(workshop().dotsHolder->GetChild(kWorkshopTanks - 1)->localScale().x, 1.4f);
    EXPECT_EQ(workshop().dotsHolder->GetChild(kWorkshopTanks - 1)->GetComponent<eng::Image>()->sprite,
              workshop().activeDotSprite);
}

TEST_F(Workshop, UnlockingTakesExactlyThePrice) {
    struct Case {
        int tank, parts;
        bool unlocked;
    };
    const Case cases[] = {{3, 600, true}, {3, 599, false}, {1, 100, true}, {5, 899, false}, {5, 900, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tank " + std::to_string(c.tank) + " with " + std::to_string(c.parts) + " parts");
        store.DeleteAll();
        Boot("Upgrade");
        workshop().DeleteTEMPPP();  // tanks 1 to 5 locked again
        store.SetInt(keys::parts, c.parts);
        PageTo(c.tank);
        UpgradeController& uc = workshop();
        ASSERT_EQ(Offered(), "buy");
        EXPECT_EQ(uc.tankCostPartsTxt->text, std::to_string(WorkshopPartsPrice(c.tank)));
        Tap(uc.buyBtn);
        EXPECT_EQ(store.HasKey(TankKey(c.tank)), c.unlocked);
        if (c.unlocked) {
            EXPECT_EQ(store.GetInt(TankKey(c.tank)), 1);
            EXPECT_EQ(store.GetInt(keys::parts), 0);
            EXPECT_EQ(uc.partsTxt->text, "0");
            EXPECT_EQ(store.GetInt(keys::activeTank), c.tank);
            EXPECT_EQ(Offered(), "upgrade");
            EXPECT_EQ(Plays(uc.buyTankSound), 1);
        } else {
            EXPECT_EQ(store.GetInt(keys::parts), c.parts);
            EXPECT_EQ(Plays(uc.notEnouthSound), 1);
            EXPECT_EQ(Offered(), "buy");
        }
    }
}

// A stray unlock (a button the scene left showing) gives nothing away and takes nothing.
TEST_F(Workshop, UnlockActsOnlyOnALockedTankWithAPrice) {
    Boot("Upgrade");
    UpgradeController& uc = workshop();
    store.SetInt(keys::parts, 1000);
    uc.UnlockTank();  // tank 0: always unlocked
    PageTo(2);
    uc.UnlockTank();  // unlocked at start
    EXPECT_EQ(store.GetInt(keys::parts), 1000);
    EXPECT_EQ(store.GetInt(TankKey(2)), 1);
    EXPECT_FALSE(store.HasKey(keys::activeTank));
    EXPECT_EQ(Plays(uc.buyTankSound), 0);
}

TEST_F(Workshop, TheSharedUpgradeCostsExactlyAHundredCoins) {
    for (int coins : {100, 99, 250}) {
        SCOPED_TRACE(std::to_string(coins) + " coins");
        store.DeleteAll();
        store.SetInt(keys::coins, coins);
        Boot("Upgrade");
        UpgradeController& uc = workshop();
        Tap(uc.upgradeBtn);
        bool done = coins >= 100;
        EXPECT_EQ(store.GetInt(keys::coins), done ? coins - 100 : coins);
        EXPECT_EQ(store.GetInt(keys::hp), done ? 144 : 100);
        EXPECT_EQ(store.GetInt(keys::dmg), done ? 19 : 15);
        EXPECT_EQ(uc.hpTxt->text, std::to_string(store.GetInt(keys::hp)));
        EXPECT_EQ(uc.dmgTxt->text, std::to_string(store.GetInt(keys::dmg)));
        EXPECT_EQ(uc.coinsTxt->text, std::to_string(store.GetInt(keys::coins)));
        EXPECT_EQ(Plays(uc.notEnouthSound), done ? 0 : 1);
        EXPECT_EQ(uc.coinIcon->triggerCount, done ? 1 : 0);
    }
}

TEST_F(Workshop, ActivatingMakesTheShownTankActive) {
    Boot("Upgrade");
    UpgradeController& uc = workshop();
    PageTo(4);
    Tap(uc.activateBtn);
    EXPECT_EQ(store.GetInt(keys::activeTank), 4);
    EXPECT_EQ(Offered(), "upgrade");
    EXPECT_EQ(Plays(uc.activateTankSound), 1);
    PageTo(0);
    EXPECT_EQ(Offered(), "activate");
}

}  // namespace
}  // namespace game::testing
