// The two-player level through its scene: the chooser, the finish, the shot cycle, the camera.
#include "coop/coop_fixture.h"
#include "shell/data_controller.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

using CoopLevel = CoopFixture;

// Arrow taps change the tank shown, but a locked one is not chosen: with garage 3, three taps left
// pass 5 and 4, both locked, and end on 3, which becomes the choice.
TEST_F(CoopLevel, ChooserOffersWhatTheGarageUnlocked) {
    struct Case {
        int garage;              // -1: no key at all
        int stepsPl1, stepsPl2;  // arrow taps, + right, - left
        int shownPl1, chosenPl1, shownPl2, chosenPl2;
        bool lockPl1;
    };
    const Case cases[] = {
        {-1, 1, -1, 1, 0, 5, 0, true},  // a new profile: only tank 0, whatever is shown
        {3, 3, 4, 3, 3, 4, 3, false},   // the last unlocked tank shown stays the choice
        {3, -1, -3, 5, 0, 3, 3, true},  // left from 0 wraps to 5
        {6, 6, 5, 0, 0, 5, 5, false},   // right from 5 wraps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "garage " << c.garage << ", steps " << c.stepsPl1 << "/" << c.stepsPl2);
        // The store outlives each Boot, so the previous case's garage value would otherwise still
        // be there for the next.
        store.DeleteAll();
        if (c.garage >= 0) store.SetInt(keys::garageTank, c.garage);
        store.SetInt(keys::activeTank, 11);  // the campaign's selected tank: no meaning here
        Boot();
        for (int i = 0; i < std::abs(c.stepsPl1); ++i) cc().ChangeTankPl1(c.stepsPl1 > 0 ? 1 : -1);
        for (int i = 0; i < std::abs(c.stepsPl2); ++i) cc().ChangeTankPl2(c.stepsPl2 > 0 ? 1 : -1);
        EXPECT_EQ(cc().activeTankPl1, c.shownPl1);
        EXPECT_EQ(cc().activeTankPl2, c.shownPl2);
        EXPECT_EQ(cc().lockPl1->activeSelf(), c.lockPl1);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(cc().tanksPl1[static_cast<size_t>(j)]->activeSelf(), j == c.shownPl1);
            EXPECT_EQ(cc().dotsPl1[static_cast<size_t>(j)]->GetChild(0)->activeSelf(), j == c.shownPl1);
        }
        Start();
        EXPECT_EQ(pl(0).activeTank, c.chosenPl1);
        EXPECT_EQ(pl(1).activeTank, c.chosenPl2);
        EXPECT_FALSE(cc().tankChooserPopUp->activeSelf());
        EXPECT_TRUE(cc().mainCanvasHolder->activeSelf());
    }
}

TEST_F(CoopLevel, TanksWaitForTheChoice) {
    Boot();
    // Forced once, the stick stays pushed for the rest of the test: the tank ignores it until
    // Start and then obeys it without a new push.
    pl(0).tankJoystick->Force({1, 0});
    Step(30);
    EXPECT_FLOAT_EQ(pl(0).gameObject().position().x, 0);
    EXPECT_FALSE(pl(0).chosen());
    Start();
    Step(30);
    EXPECT_GT(pl(0).gameObject().position().x, 2);
    EXPECT_EQ(pl(0).animator->GetInteger("animation"), 1);
    EXPECT_FLOAT_EQ(pl(1).gameObject().position().x, 0);  // the other stick is the other player's
}

TEST_F(CoopLevel, ShotCycleReloadsWithoutAClick) {
    Boot();
    Start();
    CooperativePlayer& p = pl(0);
    // The stick is held right throughout, so a tank that stands still does so because of the shot.
    p.tankJoystick->Force({1, 0});
    Step(10);
    const int clicks = p.klickSound->playCount();
    const int bullets = engine->scene()->CountTag("PlayerBullet");
    p.shootBtn->Click();
    EXPECT_EQ(p.klickSound->playCount(), clicks + 1);
    EXPECT_TRUE(p.shootBlocked && p.moveBlocked);
    StepSeconds(0.45);
    EXPECT_EQ(engine->scene()->CountTag("PlayerBullet"), bullets);  // still winding up
    const float x = p.gameObject().position().x;
    StepSeconds(0.1);
    EXPECT_EQ(engine->scene()->CountTag("PlayerBullet"), bullets + 1);
    p.shootBtn->Click();  // reloading: nothing, not even the click
    EXPECT_EQ(p.klickSound->playCount(), clicks + 1);
    StepSeconds(0.3);
    EXPECT_NEAR(p.gameObject().position().x, x, 0.05f);  // held still for a second after the press
    StepSeconds(0.3);
    EXPECT_FALSE(p.moveBlocked);
    EXPECT_GT(p.gameObject().position().x, x + 0.5f);
    EXPECT_TRUE(p.shootBlocked);
    StepSeconds(0.3);
    EXPECT_FALSE(p.shootBlocked);
    p.shootBtn->Click();
    // One more than after the first press: neither the refused press nor the end of the reload
    // played a click.
    EXPECT_EQ(p.klickSound->playCount(), clicks + 2);
}

TEST_F(CoopLevel, NeitherTankLeavesTheOtherOffTheScreen) {
    for (const int w : {1920, 1440}) {
        Boot(w, 1080);
        Start();
        pl(0).tankJoystick->Force({1, 0});
        StepSeconds(8);
        const float lead = pl(0).gameObject().position().x - pl(1).gameObject().position().x;
        // The lower bound shows that the tank did drive off, the upper one that it was stopped
        // while its stick was still pushed.
        EXPECT_GT(lead, 15);
        EXPECT_LT(lead, 19);
        StepSeconds(1);  // the camera catches up
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(pl(i).tanks[0]->GetComponent<eng::SpriteRenderer>()->visible()) << w << " " << i;
        // Once the other tank is destroyed, the survivor drives on alone.
        pl(1).hearts = 1;
        pl(1).Hitted(100000);
        StepSeconds(1);
        // Past 19, the limit that held while both tanks lived, after just one more second of
        // driving.
        EXPECT_GT(pl(0).gameObject().position().x - pl(1).gameObject().position().x, 19);
    }
}

TEST_F(CoopLevel, CameraSizeAndFollow) {
    Boot(1440, 1080);
    EXPECT_EQ(engine->scene()->mainCamera()->orthographicSize, 15);
    Boot(1920, 1080);
    EXPECT_EQ(engine->scene()->mainCamera()->orthographicSize, 12);
    Start();
    pl(0).gameObject().SetPosition({30, 2, 0});
    pl(1).gameObject().SetPosition({10, -2, 0});
    StepSeconds(3);
    eng::Vec3 c = engine->scene()->mainCamera()->gameObject().position();
    // The middle of 30 and 10 is 20, and 10 more makes 30; for y, 2 and -2 average to 0.
    EXPECT_NEAR(c.x, 30, 0.3f);  // the middle, ten ahead
    EXPECT_NEAR(c.y, 0, 0.01f);
}

// However it ends, the level ends once: one credit of its coins and one title.
TEST_F(CoopLevel, FinishesOnce) {
    // Player one does the first action and player two the second; the result must be the one the
    // first action decided.
    struct Case {
        const char* first;
        const char* then;
        const char* result;
    };
    const Case cases[] = {
        {"finish", "finish", "win"},  // the second tank reaches the finish too
        {"finish", "heart", "win"},   // a last heart lost after the win
        {"heart", "finish", "lose"}, {"giveUp", "finish", "lose"}, {"finish", "giveUp", "win"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.then);
        store.DeleteAll();
        // Starting from 100 tells a credit that adds to the stored coins from one that replaces
        // them.
        store.SetInt(keys::coins, 100);
        Boot();
        Start();
        cc().AddCoins();
        const int coins = DataController::coins;
        auto act = [&](const std::string& what, int player) {
            if (what == "finish") {
                // The controller's own object marks the finish, so a tank placed on it has
                // arrived.
                pl(player).gameObject().SetPosition(cc().gameObject().position());
            } else if (what == "heart") {
                pl(player).hearts = 1;
                pl(player).Hitted(100000);
            } else {
                // Giving up goes through the pause, which is why the time scale and the pause
                // panel are checked at the end.
                cc().PauseGameOn();
                cc().Lose();
            }
            Step(3);
        };
        act(c.first, 0);
        act(c.then, 1);
        EXPECT_TRUE(CooperativeController::gameIsOver);
        EXPECT_EQ(cc().result, c.result);
        // A second credit would make this 100 plus twice the coins.
        EXPECT_EQ(store.GetInt(keys::coins), 100 + coins);
        EXPECT_EQ(cc().winImage->activeSelf(), std::string(c.result) == "win");
        EXPECT_EQ(cc().loseImage->activeSelf(), std::string(c.result) == "lose");
        EXPECT_EQ(cc().finishCoinsTxt->text, std::to_string(coins));
        EXPECT_EQ(cc().finishRewardADSCoinsTxt->text, std::to_string(2 * coins));
        EXPECT_EQ(engine->timeScale, 1);
        EXPECT_FALSE(cc().PausePopUp->activeSelf());
    }
}

TEST_F(CoopLevel, OneTanksLastHeartLosesForBoth) {
    Boot();
    Start();
    CooperativePlayer& p = pl(1);
    const int full = p.startHp;
    p.Hitted(full);  // a heart gone, the next one full
    EXPECT_EQ(p.hearts, 2);
    EXPECT_EQ(p.hp, full);
    // Index 2 is the third heart: with 2 left, its image is handed to physics and drops.
    EXPECT_TRUE(p.heartsImages[2]->GetComponent<eng::RigidBody2D>()->simulated);
    EXPECT_FALSE(CooperativeController::gameIsOver);
    // Two more full hits take the hearts from 2 to 0 and end the level, although player one still
    // has 3.
    p.Hitted(full);
    p.Hitted(full);
    EXPECT_EQ(p.hearts, 0);
    EXPECT_TRUE(CooperativeController::gameIsOver);
    EXPECT_EQ(cc().result, "lose");
    EXPECT_EQ(pl(0).hearts, 3);
    StepSeconds(11);
    EXPECT_FALSE(p.heartsImages[2]);  // the fallen hearts are gone
}

// The over flag, the kills and the coins are static and outlive the scene, so starting the level
// has to reset them.
TEST_F(CoopLevel, ANewLevelStartsAfresh) {
    Boot();
    Start();
    cc().AddCoins();
    CooperativeController::kills = 4;
    pl(0).hearts = 1;
    pl(0).Hitted(100000);
    ASSERT_TRUE(CooperativeController::gameIsOver);
    engine->LoadScene("Cooperative");
    Step(2);
    EXPECT_FALSE(CooperativeController::gameIsOver);
    EXPECT_EQ(CooperativeController::kills, 0);
    EXPECT_EQ(DataController::coins, 0);
    EXPECT_EQ(cc().result, "playing");
}

TEST_F(CoopLevel, PauseFreezesAndResumes) {
    Boot();
    Start();
    pl(0).tankJoystick->Force({1, 0});
    cc().PauseGameOn();
    // No step runs between the pause and this reading, so it is the exact spot where the tank must
    // stay.
    const float x = pl(0).gameObject().position().x;
    Step(30);
    EXPECT_FLOAT_EQ(pl(0).gameObject().position().x, x);
    EXPECT_TRUE(cc().PausePopUp->activeSelf());
    // The stick is still pushed, so lifting the pause is enough to move the tank.
    cc().PauseGameOff();
    Step(30);
    EXPECT_GT(pl(0).gameObject().position().x, x);
}

}  // namespace
}  // namespace game::testing
