// Missions: their states by kills, level and day of the month, and their claims.
#include <string>

#include "menu_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

using Missions = MenuFixture;

// Each row writes a whole profile, boots the menu on a fixed day and compares the three missions
// with the row. The badge is expected exactly when the video, the kill reward or the level reward
// can be claimed.
TEST_F(Missions, StatesByKillsLevelAndDay) {
    struct Case {
        const char* what;
        // The two day fields hold the day of the last claim; 0 matches no day of a month, so it
        // stands for never claimed. lvl10 holds the level at the last level claim.
        int kills, killDay, level, lvl10, gemsDay;
        // Expected: the daily video ready, the kill mission's text, bar, claimable, done marker.
        bool videoReady;
        // The shown count stops at the goal: 250 kills still read "100/100" with a full bar.
        const char* killTxt;
        float killFill;
        bool killReady, killDone;
        // Progress counts from the last claim: level 13 with lvl10 at 0 is capped to "10/10", with
        // lvl10 at 13 it is 13 - 13, "0/10".
        const char* lvlTxt;
        float lvlFill;
        bool lvlReady, badge;
    };
    const int today = 12;
    const Case cases[] = {
        {"new profile", 0, 0, 0, 0, 0, true, "0/100", 0, false, false, "0/10", 0, false, true},
        {"99 kills, video watched", 99, 0, 0, 0, today, false, "99/100", 0.99f, false, false, "0/10", 0, false, false},
        {"100 kills", 100, 0, 0, 0, today, false, "100/100", 1, true, false, "0/10", 0, false, true},
        {"claimed today", 250, today, 0, 0, today, false, "100/100", 1, false, true, "0/10", 0, false, false},
        {"claimed yesterday", 250, today - 1, 0, 0, today, false, "100/100", 1, true, false, "0/10", 0, false, true},
        {"7 levels", 0, 0, 7, 0, today, false, "0/100", 0, false, false, "7/10", 0.7f, false, false},
        {"13 levels", 0, 0, 13, 0, today, false, "0/100", 0, false, false, "10/10", 1, true, true},
        {"13 levels, claimed at 13", 0, 0, 13, 13, today, false, "0/100", 0, false, false, "0/10", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys left by the previous row would change this one, and the profile must be complete
        // before Boot, which sets up the state checked below.
        store.DeleteAll();
        store.SetInt(keys::kill100, c.kills);
        store.SetInt(keys::kill100Day, c.killDay);
        store.SetInt(keys::progressLevel, c.level);
        store.SetInt(keys::lvl10, c.lvl10);
        store.SetInt(keys::gemsDay, c.gemsDay);
        Boot("Menu", 1920, 1080, today);
        MenuController& mc = menu();
        EXPECT_EQ(On(mc.adsReadyBtn), c.videoReady);
        EXPECT_EQ(On(mc.adsWatchedObj), !c.videoReady);
        EXPECT_FLOAT_EQ(mc.adsRewardFill->fillAmount, c.videoReady ? 0 : 1);
        EXPECT_EQ(mc.kill100Txt->text, c.killTxt);
        EXPECT_NEAR(mc.kill100RewardFill->fillAmount, c.killFill, 1e-5);
        // Too few kills leave the button shown but not interactable; only a claim made today swaps
        // it for the done marker.
        EXPECT_EQ(On(mc.kill100ReadyBtn), !c.killDone);
        EXPECT_EQ(On(mc.kill100WatchedObj), c.killDone);
        if (!c.killDone) {
            EXPECT_EQ(mc.kill100ReadyBtn->GetComponent<eng::Button>()->interactable, c.killReady);
        }
        EXPECT_EQ(mc.finish10Txt->text, c.lvlTxt);
        EXPECT_NEAR(mc.finish10RewardFill->fillAmount, c.lvlFill, 1e-5);
        EXPECT_EQ(mc.finish10ReadyBtn->GetComponent<eng::Button>()->interactable, c.lvlReady);
        EXPECT_EQ(On(mc.missionReadyNotify), c.badge);
    }
}

// Daily rewards keep the day of the month only.
TEST_F(Missions, TheKillRewardOncePerDayOfTheMonth) {
    struct Case {
        int claimDay, laterDay;
        bool openAgain;
    };
    // From 31 to 1 the number falls, yet the reward reopens: the stored day only has to differ
    // from today, not be smaller.
    const Case cases[] = {{12, 12, false}, {12, 13, true}, {5, 5, false}, {31, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("claimed on the " + std::to_string(c.claimDay) + ", back on the " + std::to_string(c.laterDay));
        store.DeleteAll();
        store.SetInt(keys::kill100, 140);
        store.SetInt(keys::coins, 7);
        Boot("Menu", 1920, 1080, c.claimDay);
        menu().PressMenuBtn(2);
        Tap(menu().kill100ReadyBtn);
        EXPECT_EQ(store.GetInt(keys::coins), 107);
        EXPECT_EQ(menu().coinsTxt->text, "107");
        EXPECT_EQ(store.GetInt(keys::kill100Day), c.claimDay);
        // The claim pays 100 coins, 7 + 100 = 107, but spends no kills, so the same 140 kills
        // qualify again on another day.
        EXPECT_EQ(store.GetInt(keys::kill100), 140);
        EXPECT_TRUE(On(menu().kill100WatchedObj));
        // Called directly because the button is hidden by now: the method itself has to refuse.
        menu().Get100KillReward();  // no second payment the same day
        EXPECT_EQ(store.GetInt(keys::coins), 107);
        // The store is kept across this boot, so the claim day and the kills carry over.
        Boot("Menu", 1920, 1080, c.laterDay);
        EXPECT_EQ(On(menu().kill100ReadyBtn), c.openAgain);
        EXPECT_EQ(On(menu().kill100WatchedObj), !c.openAgain);
    }
}

TEST_F(Missions, TheTenLevelRewardAndTheVideoGems) {
    store.SetInt(keys::progressLevel, 13);
    store.SetInt(keys::parts, 5);
    Boot("Menu", 1920, 1080, 3);
    MenuController& mc = menu();
    mc.PressMenuBtn(2);
    Tap(mc.finish10ReadyBtn);
    EXPECT_EQ(store.GetInt(keys::parts), 205);
    // The level reached is stored, not 10, so the three extra levels are not carried over and the
    // next reward comes at level 23.
    EXPECT_EQ(store.GetInt(keys::lvl10), 13);
    EXPECT_EQ(mc.finish10Txt->text, "0/10");
    EXPECT_FALSE(mc.finish10ReadyBtn->GetComponent<eng::Button>()->interactable);
    mc.Get10LvlReward();  // not ready: nothing
    EXPECT_EQ(store.GetInt(keys::parts), 205);

    EXPECT_TRUE(On(mc.missionReadyNotify));  // the video is still to watch
    mc.GemsAds();
    EXPECT_EQ(store.GetInt(keys::gems), 20);
    EXPECT_EQ(mc.gemsTxt->text, "20");
    EXPECT_EQ(store.GetInt(keys::gemsDay), 3);
    EXPECT_TRUE(On(mc.adsWatchedObj));
    // No kills are stored here, so once the level reward and the video are taken nothing is left
    // to light the badge.
    EXPECT_FALSE(On(mc.missionReadyNotify));
}

}  // namespace
}  // namespace game::testing
