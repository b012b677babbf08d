// The classic mode: the garage's prices and progress, the stage select's stars and level picks, a run's
// hearts and its once-only finish, and survival's stage change.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/report.h"
#include "classic/first_player_controller.h"
#include "classic_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class ClassicGarage : public ClassicFixture {};

TEST_F(ClassicGarage, PurchaseKCostsHundredPlusTenKAndTheTenthMovesTheTankOn) {
    store.SetInt(keys::coins, 100000);
    store.SetInt(keys::activeTank, 11);  // the campaign's selection: the garage never touches it
    Boot("Garage");
    GarageController& g = garage();
    // With no tank stats stored, the garage starts from these defaults.
    EXPECT_EQ(g.dmg, 15);
    EXPECT_EQ(g.hp, 150);
    EXPECT_EQ(g.taran, 30);
    int coins = 100000;
    for (int k = 0; k < 10; ++k) {
        // The gains vary within a range, so the stats are saved before each purchase and the
        // differences are checked.
        const int dmg = g.dmg, hp = g.hp, taran = g.taran;
        // The price climbs from 100 at k = 0 to 190 at k = 9. The ten purchases cost 1450 together
        // and leave 98550 coins.
        EXPECT_EQ(g.upgradeCost, 100 + 10 * k) << k;
        g.UpgradeTank();
        coins -= 100 + 10 * k;
        EXPECT_EQ(store.GetInt(keys::coins), coins);
        if (k < 9) {
            // Progress counts from 1, so it reads 2 after the first purchase and 10 after the
            // ninth. The tenth brings it back to 1 for the next tank.
            EXPECT_EQ(g.UpgradeProgressCount, k + 2);
            EXPECT_GE(g.dmg - dmg, 1);
            EXPECT_LE(g.dmg - dmg, 2);
            EXPECT_GE(g.hp - hp, 10);
            EXPECT_LE(g.hp - hp, 29);
            EXPECT_GE(g.taran - taran, 2);
            EXPECT_LE(g.taran - taran, 4);
        } else {  // the tenth: exactly +10 and +100, the next tank
            EXPECT_EQ(g.dmg - dmg, 10);
            EXPECT_EQ(g.hp - hp, 100);
            EXPECT_EQ(g.taran, taran);
            EXPECT_EQ(g.UpgradeProgressCount, 1);
            EXPECT_EQ(g.upgradeableTank, 1);
            EXPECT_EQ(g.activeTank, 1);
            EXPECT_TRUE(On(g.tanks[1]));
            EXPECT_FALSE(On(g.tanks[0]));
        }
    }
    // The garage keeps its tank under its own key. Reaching tank 1 here must leave the campaign's
    // 11 alone.
    EXPECT_EQ(store.GetInt(keys::garageTank), 1);
    EXPECT_EQ(store.GetInt(keys::activeTank), 11);
    EXPECT_EQ(store.GetInt(keys::dmg), g.dmg);
    EXPECT_EQ(store.GetInt(keys::upgradeProgressCount), 1);
}

TEST_F(ClassicGarage, TooFewCoinsChangeNothing) {
    // One coin short of the first price of 100.
    store.SetInt(keys::coins, 99);
    Boot("Garage");
    GarageController& g = garage();
    const int clicks = g.clickSound->playCount();
    g.UpgradeTank();
    // The text is matched as logged, spelling included, so a change to the message has to be made
    // in both places.
    EXPECT_TRUE(engine->log.Has("not enouth coins"));
    EXPECT_EQ(g.clickSound->playCount(), clicks + 1);
    EXPECT_EQ(store.GetInt(keys::coins), 99);
    // Checking for the key, not its value, also catches a refused purchase that writes the
    // unchanged price back.
    EXPECT_FALSE(store.HasKey(keys::upgradeCost));
    EXPECT_EQ(g.upgradeBtn->sprite, g.upgradeSprites[0]);
}

TEST_F(ClassicGarage, SixthCompletionShowsTheCompletedMarkAndHandsTankFive) {
    store.SetInt(keys::coins, 100000);
    // Tank 5 is the last one, and progress 10 puts it one purchase away from completion.
    store.SetInt(keys::garageTank, 5);
    store.SetInt(keys::upgradeProgressCount, 10);
    Boot("Garage");
    GarageController& g = garage();
    g.UpgradeTank();
    // The stored value goes one past the last index to say that all six tanks are done. The tank
    // on show has to stay a valid index, so it remains 5.
    EXPECT_EQ(store.GetInt(keys::garageTank), 6);
    EXPECT_EQ(g.activeTank, 5);
    EXPECT_TRUE(On(g.completeImage));
    EXPECT_FALSE(On(g.upgradableObs));
    g.SceneTransition("Levels");
    EXPECT_EQ(GarageController::choosenTank, 5);
}

TEST_F(ClassicGarage, BrowsingWrapsAndMarksLockedAndCompletedTanks) {
    // Tank 2 is being upgraded, which makes 0 and 1 completed and 3 to 5 locked.
    store.SetInt(keys::garageTank, 2);
    Boot("Garage");
    GarageController& g = garage();
    struct Case {
        int dir, shown;
        bool lock, complete, controls;
    };
    // Each row continues from the one before. Starting at 2, the steps forward show 3, 4 and 5 and
    // wrap to 0; the steps back wrap to 5 and return through 4 and 3 to 2. One of the three marks
    // is on at a time.
    const Case cases[] = {{1, 3, true, false, false},  {1, 4, true, false, false},  {1, 5, true, false, false},
                          {1, 0, false, true, false},  {-1, 5, true, false, false}, {-1, 4, true, false, false},
                          {-1, 3, true, false, false}, {-1, 2, false, false, true}};
    for (const Case& c : cases) {
        g.ChangeTank(c.dir);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(g.activeTank, c.shown);
        EXPECT_EQ(On(g.lockImage), c.lock);
        EXPECT_EQ(On(g.completeImage), c.complete);
        EXPECT_EQ(On(g.upgradableObs), c.controls);
        EXPECT_TRUE(On(g.tanks[static_cast<size_t>(c.shown)]));
    }
    // The tank taken into the run is the one being upgraded, not the one last shown.
    g.ChangeTank(1);
    // Tank 3 is on show here and is locked, yet the run gets tank 2.
    g.SceneTransition("Levels");
    EXPECT_EQ(GarageController::choosenTank, 2);
}

TEST_F(ClassicGarage, OutOfRangeStoredValuesAreChecked) {
    store.SetInt(keys::garageTank, 40);
    store.SetInt(keys::upgradeProgressCount, 55);
    Boot("Garage");
    GarageController& g = garage();
    // 40 is brought down to 6, the value for all tanks done, so tank 5 is shown. Progress 55 is
    // brought down to 10.
    EXPECT_EQ(g.upgradeableTank, 6);
    EXPECT_EQ(g.activeTank, 5);
    EXPECT_EQ(g.UpgradeProgressCount, 10);
}

class ClassicLevels : public ClassicFixture {};

TEST_F(ClassicLevels, StarsSumAndLevelsOpenInOrder) {
    Boot("Levels");
    // Four stages of 15 levels with three stars each make 180.
    EXPECT_EQ(levels().starsTxt->text, "0/180");
    store.SetInt(StageKey(1), 3);
    store.SetInt(StageKey(5), 2);
    // The stars were stored after the first Boot, so the scene is loaded again to read them.
    Boot("Levels");
    LevelsController& l = levels();
    EXPECT_EQ(l.starsTxt->text, "5/180");
    EXPECT_TRUE(l.levelButtons[0]->interactable);
    EXPECT_TRUE(l.levelButtons[1]->interactable);   // level 2: level 1 was won
    EXPECT_FALSE(l.levelButtons[2]->interactable);  // level 3: level 2 was not
    EXPECT_TRUE(l.levelButtons[5]->interactable);   // level 6: level 5 was won
    // The argument is a zero-based index: 2 means level 3.
    l.PlayLevel(2);                                 // a locked level starts nothing
    EXPECT_FALSE(l.leaving());
    // Stages wrap as well: one step back from 0 gives 3, and two steps forward then pass 0 and
    // reach 1.
    l.ChangeStage(-1);
    EXPECT_EQ(l.activeLevelStage, 3);
    l.ChangeStage(1);
    l.ChangeStage(1);
    EXPECT_EQ(l.activeLevelStage, 1);
    EXPECT_FALSE(l.levelButtons[0]->interactable);  // level 16 waits for level 15
    // Stage 0 has to be on show again for index 5 to mean level 6.
    l.ChangeStage(-1);
    l.PlayLevel(5);
    EXPECT_EQ(LevelsController::choosenLvl, 6);
    EXPECT_EQ(LevelsController::envi, 0);
    // The scene change takes some frames. The loop ends as soon as the run is loaded, and the
    // limit of 40 turns a change that never comes into a failed check instead of an endless wait.
    for (int i = 0; i < 40 && engine->scene()->name() != "Classic"; ++i) Step(1);
    EXPECT_EQ(engine->scene()->name(), "Classic");
}

TEST_F(ClassicLevels, RatingPopUpOnceLevelTwoExistsUntilRated) {
    store.SetInt(StageKey(2), 1);
    Boot("Levels");
    EXPECT_TRUE(On(levels().RatePopUp));
    // Closing the pop-up stores nothing that would stop it, so it is back after the next Boot.
    // Rating sets the stored flag to 1, whatever the 4 stars given, and that keeps it away.
    levels().CloseRatePop();
    Boot("Levels");
    EXPECT_TRUE(On(levels().RatePopUp));
    levels().Rate(4);
    EXPECT_EQ(store.GetInt(keys::rated), 1);
    Boot("Levels");
    EXPECT_FALSE(On(levels().RatePopUp));
}

class ClassicRun : public ClassicFixture {
protected:
    // These picks are static and outlive both the scene and the test. Without the reset, a run
    // would start with the level or tank an earlier test left behind.
    void SetUp() override {
        LevelsController::choosenLvl = 1;
        LevelsController::envi = 0;
        GarageController::choosenTank = 0;
    }
};

TEST(ClassicRules, DamageRangesAndFills) {
    // The fixed seed makes the draws the same on each execution.
    eng::Random rnd(3);
    struct Case {
        int dmg, mineLo, mineHi, ramLo, ramHi;
    };
    // An empty range (tiny or negative damage) gives its lower end.
    const Case cases[] = {{15, 10, 19, 2, 11}, {1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {-6, -4, -4, -1, -1}};
    for (const Case& c : cases) {
        std::set<int> mines, rams;
        // With ten equally likely values, 400 draws all but rule out missing either end.
        for (int i = 0; i < 400; ++i)
            mines.insert(ClassicRules::MineDamage(c.dmg, rnd)), rams.insert(ClassicRules::RamDamage(c.dmg, rnd));
        // A std::set is ordered, so its first and last elements are the smallest and largest
        // draws.
        EXPECT_EQ(*mines.begin(), c.mineLo) << c.dmg;
        EXPECT_EQ(*mines.rbegin(), c.mineHi) << c.dmg;
        EXPECT_EQ(*rams.begin(), c.ramLo) << c.dmg;
        EXPECT_EQ(*rams.rbegin(), c.ramHi) << c.dmg;
    }
    EXPECT_FLOAT_EQ(ClassicRules::HealthFill(75, 150), 0.5f);
    // A starting health of zero or less gives an empty bar rather than a division by zero or a
    // negative fill.
    EXPECT_FLOAT_EQ(ClassicRules::HealthFill(10, 0), 0);
    EXPECT_FLOAT_EQ(ClassicRules::HealthFill(10, -5), 0);
    EXPECT_FLOAT_EQ(ClassicRules::DamageTextSize(0), 0.8f);
    EXPECT_FLOAT_EQ(ClassicRules::DamageTextSize(5000), 1.3f);
}

TEST_F(ClassicRun, HeartsFallAndTheThirdEmptyHeartLosesOnce) {
    store.SetInt(keys::coins, 50);
    Boot("Classic");
    MainBattleController& mc = run();
    EXPECT_EQ(mc.startHp, 150);
    EXPECT_TRUE(On(mc.tutorialObjs));  // no "level1" yet
    // Coins earned in the run are kept apart from the profile's 50 until the finish, which brings
    // the stored total to 80.
    DataController::coins = 30;
    // A hit equal to the whole health takes a heart and refills the health to 150. The last heart
    // image is the first to drop, by having its body simulated.
    mc.Hitted(150);
    EXPECT_EQ(mc.hearts, 2);
    EXPECT_EQ(mc.hp, 150);
    EXPECT_TRUE(mc.heartsImages[2]->GetComponent<eng::RigidBody2D>()->simulated);
    // 149 leaves one point of health, so no heart goes. The next hit of 1 takes the second heart
    // and refills the health, and 200 then takes the third.
    mc.Hitted(149);
    EXPECT_EQ(mc.hearts, 2);
    EXPECT_FALSE(mc.finished);
    mc.Hitted(1);
    mc.Hitted(200);
    EXPECT_EQ(mc.hearts, 0);
    EXPECT_TRUE(mc.finished);
    EXPECT_FALSE(mc.won);
    EXPECT_TRUE(engine->log.Has("game is Over"));
    EXPECT_EQ(store.GetInt(keys::coins), 80);
    // After the loss: no second finish, no second credit, no level key, no win.
    mc.Hitted(500);
    mc.Win();
    mc.Lose();
    EXPECT_EQ(store.GetInt(keys::coins), 80);
    EXPECT_FALSE(store.HasKey(StageKey(1)));
    EXPECT_FALSE(mc.won);
    for (auto& st : mc.finishStars) EXPECT_FALSE(On(st));
}

TEST_F(ClassicRun, WinStoresBestHeartsAndPaysOnceWithOneDoubling) {
    // Level 1 already has its best result, so a win with two hearts has something to lower if the
    // rule breaks.
    store.SetInt(StageKey(1), 3);
    Boot("Classic");
    MainBattleController& mc = run();
    EXPECT_FALSE(On(mc.tutorialObjs));
    DataController::coins = 40;
    mc.Hitted(150);  // two hearts left
    mc.Win();
    EXPECT_TRUE(mc.won);
    EXPECT_EQ(store.GetInt(StageKey(1)), 3);  // never lowered
    EXPECT_EQ(store.GetInt(keys::coins), 40);
    // The offer shows the total after doubling, 2 x 40, before it is claimed.
    EXPECT_EQ(mc.finishRewardADSCoinsTxt->text, "80");
    // Two hearts left light two stars.
    EXPECT_TRUE(On(mc.finishStars[0]) && On(mc.finishStars[1]) && !On(mc.finishStars[2]));
    for (int i = 0; i < 3; ++i) mc.Hitted(1000);  // a hit after the win pays nothing again
    mc.Win();
    EXPECT_EQ(store.GetInt(keys::coins), 40);
    mc.RewardAdsClaimX2();
    // The second claim must be ignored, or the profile would go past 80.
    mc.RewardAdsClaimX2();
    EXPECT_EQ(store.GetInt(keys::coins), 80);
    // Nothing drives or shoots once the run is over.
    mc.tankJoystick->Force({1, 0});
    const float x = mc.gameObject().position().x;
    // An accepted fire shot blocks driving for a second. Thirty frames are half of that, so
    // moveBlocked being false below shows the shot was refused, not that its block had ended.
    mc.ShootFireBullet();
    Step(30);
    EXPECT_FALSE(mc.moveBlocked);
    EXPECT_NEAR(mc.gameObject().position().x, x, 0.01f);
}

TEST_F(ClassicRun, GivingUpCreditsOnceAndFirstSurvivalFinishIsARecord) {
    Boot("Survival");
    // Survival runs on the same controller as the levels, with its survival flag set.
    MainBattleController& mc = run();
    EXPECT_TRUE(mc.survival);
    DataController::coins = 25;
    MainBattleController::kills = 4;
    // Pausing stops the engine's time. Lose has to set it going again, or the finish screen would
    // stand still.
    mc.PauseGameOn();
    EXPECT_EQ(engine->timeScale, 0);
    mc.Lose();
    mc.Lose();
    EXPECT_EQ(engine->timeScale, 1);
    EXPECT_EQ(store.GetInt(keys::coins), 25);
    // No record is stored yet, so four kills are enough to set one.
    EXPECT_EQ(store.GetInt(keys::record), 4);
    for (auto& h : mc.heartsImages) EXPECT_TRUE(h && h->GetComponent<eng::RigidBody2D>()->simulated);  // all fall
    EXPECT_TRUE(On(mc.NewRecordTitleObj));
    EXPECT_FALSE(On(mc.OldRecordTitleObj));
}

TEST_F(ClassicRun, BoundsHoldTheTankAndTheSight) {
    // A stored result for level 1 keeps the tutorial from showing.
    store.SetInt(StageKey(1), 1);
    Boot("Classic");
    MainBattleController& mc = run();
    mc.tankJoystick->Force({1, 1});
    Step(20);
    EXPECT_TRUE(mc.aim->activeSelf());  // driving forward shows the sight
    mc.aimJoystick->Force({0, -1});
    mc.tankJoystick->Force({0, -1});
    Step(200);
    // The lower bound is y = -4. The tank is allowed 0.2 beyond it, the sight nothing.
    EXPECT_GE(mc.gameObject().position().y, -4.0f - 0.2f);
    EXPECT_GE(mc.aim->position().y, -4.0f);
    // The fire shot blocks driving for a second and both shots for their re-arm times.
    mc.ShootFireBullet();
    EXPECT_TRUE(mc.moveBlocked);
    EXPECT_FALSE(mc.bulletFireBtn->interactable);
    EXPECT_FALSE(mc.bulletBtn->interactable);
    // At 60 frames a second this is about 1.2 s after the shot, just past the one-second driving
    // block.
    Step(70);
    EXPECT_FALSE(mc.moveBlocked);
    // 90 frames, or 1.5 s, after the shot: the plain shot is ready again and the fire shot is not.
    Step(20);
    EXPECT_TRUE(mc.bulletBtn->interactable);
    EXPECT_FALSE(mc.bulletFireBtn->interactable);
    // 220 frames, about 3.7 s, after the shot: the slower fire shot is ready too.
    Step(130);
    EXPECT_TRUE(mc.bulletFireBtn->interactable);
    EXPECT_GT(mc.gun->shots, 0);
}

TEST_F(ClassicRun, SurvivalChangesStageOnceAtATime) {
    Boot("Survival");
    MainBattleController& mc = run();
    auto& sc = Get<SurvivalController>("SurvivalController");
    // Counts what is still in the scene, skipping empty references and objects already destroyed.
    auto live = [this](const std::vector<eng::Ref<eng::GameObject>>& v) {
        int n = 0;
        for (auto& o : v) n += o && !o->destroyed();
        return n;
    };
    EXPECT_EQ(sc.stage, 1);
    EXPECT_EQ(live(sc.holders), 5);
    EXPECT_EQ(live(sc.mineHolders), 0);
    EXPECT_TRUE(sc.stageTxt->text.find('1') != std::string::npos);
    Step(130);
    EXPECT_FALSE(On(sc.stageTitle));
    // Saved to show that changing stage costs no heart or health and pays no coins.
    const int hearts = mc.hearts, hp = mc.hp;
    const int coins = DataController::coins;
    // The contact is built by hand and passed straight to the handler, so the tank need not drive
    // to the trigger.
    eng::Contact c{&mc.gameObject(), "Player", {}};
    sc.OnTriggerEnter(c);
    sc.OnTriggerEnter(c);  // a second contact during the change starts nothing
    Step(80);
    EXPECT_EQ(sc.stage, 2);
    EXPECT_EQ(sc.stageChanges, 1);
    // Still five and not ten: the new stage's holders replace the old ones. Mines first appear in
    // stage 2.
    EXPECT_EQ(live(sc.holders), 5);
    EXPECT_EQ(live(sc.mineHolders), 5);
    EXPECT_EQ(mc.hearts, hearts);
    EXPECT_EQ(mc.hp, hp);
    EXPECT_EQ(DataController::coins, coins);
    EXPECT_FALSE(sc.changing());
    EXPECT_TRUE(On(sc.stageTitle));
    // A finished run changes no stage.
    mc.Lose();
    sc.OnTriggerEnter(c);
    Step(80);
    EXPECT_EQ(sc.stage, 2);
}

// Every button a player can reach on the new screens, their pop-ups and finish screens included, is on the
// screen, thumb-sized and clear of the others.
class ClassicLayout : public ClassicFixture {
protected:
    void Check(const std::string& state) {
        SCOPED_TRACE(state);
        // The state may have changed since the last frame, so the layout is worked out anew before
        // any rectangle is read.
        eng::LayoutUI(*engine->scene(), *engine);
        std::vector<std::pair<std::string, eng::Rect>> rs;
        for (auto& o : engine->scene()->objects()) {
            auto* b = o->GetComponent<eng::Button>();
            if (!b || !o->activeInHierarchy()) continue;
            const eng::GameObject* root = o.get();
            while (root->parent()) root = root->parent();
            // The question is put to the topmost parent, so all buttons under a covered root are
            // left out together.
            if (Covered(root)) continue;
            rs.push_back({o->name, o->GetComponent<eng::RectTransform>()->screen});
        }
        // Without this, a state that shows no buttons at all would pass the loops below unchecked.
        ASSERT_FALSE(rs.empty());
        const float W = static_cast<float>(engine->screenW), H = static_cast<float>(engine->screenH);
        for (size_t i = 0; i < rs.size(); ++i) {
            const eng::Rect& a = rs[i].second;
            EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= W && a.y1 <= H) << rs[i].first << " leaves the screen";
            EXPECT_GE(std::min(a.w(), a.h()), 60) << rs[i].first << " is too small for a thumb";
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const eng::Rect& b = rs[j].second;
                // The comparisons are strict, so buttons may share an edge: spans 0 to 100 and 100
                // to 200 do not overlap.
                EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                    << rs[i].first << " overlaps " << rs[j].first;
            }
        }
    }
};

TEST_F(ClassicLayout, NewScreensOnPhoneShapes) {
    struct Screen {
        int w, h;
    };
    // Screen shapes of 16:9, 21:9 and 4:3, all 1080 high.
    const Screen screens[] = {{1920, 1080}, {2520, 1080}, {1440, 1080}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        // Drops what the previous shape's runs stored, so each shape starts from the same empty
        // profile.
        store.DeleteAll();
        Boot("Garage", sc.w, sc.h);
        Check("garage");
        garage().ChangeTank(1);
        Check("garage, locked tank");
        // A result for level 2 is what brings up the rating pop-up.
        store.SetInt(StageKey(2), 1);
        Boot("Levels", sc.w, sc.h);
        Check("stage select, rating pop-up");
        levels().CloseRatePop();
        Check("stage select");
        // The tutorial shows while level 1 has no result, so the run starts from an empty profile.
        store.DeleteAll();
        Boot("Classic", sc.w, sc.h);
        Check("run with the tutorial");
        run().TutorialOff();
        Check("run");
        run().PauseGameOn();
        Check("pause");
        // Called straight from the pause, as when a player gives up there.
        run().Lose();
        Check("run's finish");
        Boot("Survival", sc.w, sc.h);
        Check("survival");
        run().Lose();
        Check("survival's finish");
        Boot("FirstPlayer", sc.w, sc.h);
        Check("quick run");
        Get<FirstPlayerController>("BattleController").Win();
        Check("quick run's finish");
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class ClassicPickups : public ClassicFixture {};

// A coin pays 20 to 39 in a run, 10 to 29 in survival and 5 to 14 in the quick run.
TEST_F(ClassicPickups, CoinRangesByMode) {
    struct Case {
        const char* scene;
        int lo, hi;
    };
    const Case cases[] = {{"Classic", 20, 39}, {"Survival", 10, 29}, {"FirstPlayer", 5, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Boot(c.scene);
        eng::GameObject& tank = *engine->scene()->Find("BattleController");
        eng::Behaviour* ctrl = tank.GetComponent<MainBattleController>();
        // The three scenes use the same object name, but the quick run puts a different controller
        // on it. The shared base type lets the loop below call either one.
        if (!ctrl) ctrl = tank.GetComponent<FirstPlayerController>();
        ASSERT_NE(ctrl, nullptr);
        // The quick run counts coins in its own controller; the other two modes use the shared
        // static counter.
        auto counter = [&] {
            if (auto* mc = tank.GetComponent<MainBattleController>(); mc) return DataController::coins;
            return tank.GetComponent<FirstPlayerController>()->coins;
        };
        std::set<int> gains;
        // The widest range has 20 values, so 300 pickups make it very unlikely that an end is
        // missed.
        for (int i = 0; i < 300; ++i) {
            // A collected coin is switched off, so each pickup needs a new one.
            eng::GameObject* coin = engine->scene()->Create("TestCoin");
            coin->tag = "Coin";
            const int before = counter();
            ctrl->OnTriggerEnter({coin, "Coin", {}});
            gains.insert(counter() - before);
            EXPECT_FALSE(coin->activeSelf());
        }
        EXPECT_EQ(*gains.begin(), c.lo);
        EXPECT_EQ(*gains.rbegin(), c.hi);
    }
}

// A mine hurts with the tank's own damage, 10 to 19 with dmg 15, and goes.
TEST_F(ClassicPickups, MineHurtsWithTheTanksOwnDamage) {
    store.SetInt(StageKey(1), 1);
    Boot("Classic");
    MainBattleController& mc = run();
    std::set<int> hits;
    for (int i = 0; i < 200; ++i) {
        eng::GameObject* mine = engine->scene()->Create("TestMine");
        mine->tag = "Mine";
        // Refilled before each mine. Otherwise the health would run out after some hits, cost a
        // heart and refill, and the differences would no longer be the mine's damage. It is also
        // why all three hearts remain at the end.
        mc.hp = mc.startHp;
        mc.OnTriggerEnter({mine, "Mine", {}});
        hits.insert(mc.startHp - mc.hp);
        EXPECT_FALSE(mine->activeSelf());
    }
    EXPECT_EQ(*hits.begin(), 10);
    EXPECT_EQ(*hits.rbegin(), 19);
    EXPECT_EQ(mc.hearts, 3);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class ClassicReportBlock : public ClassicFixture {};

// The run's report block follows the run: its finish, the hearts left and the result; the garage and the stage
// select report what they show.
TEST_F(ClassicReportBlock, FollowsTheScreenShown) {
    store.SetInt(keys::coins, 500);
    Boot("Garage");
    garage().UpgradeTank();
    auto g = nlohmann::json::parse(BuildReport(*engine))["classic"];
    EXPECT_EQ(g["mode"], "garage");
    // The first upgrade took 100 of the 500 coins, so the report gives the next price, 110, along
    // with progress 2 and 400 coins.
    EXPECT_EQ(g["price"], 110);
    EXPECT_EQ(g["progress"], 2);
    EXPECT_EQ(g["coins"], 400);
    store.SetInt(StageKey(3), 2);
    Boot("Levels");
    auto l = nlohmann::json::parse(BuildReport(*engine))["classic"];
    EXPECT_EQ(l["mode"], "levels");
    EXPECT_EQ(l["starsText"], "2/180");
    // Set before the run is loaded, so that the run starts as level 4.
    LevelsController::choosenLvl = 4;
    Boot("Classic");
    // However large, one hit takes one heart, so the win is reported with two.
    run().Hitted(10000);
    run().Win();
    auto r = nlohmann::json::parse(BuildReport(*engine))["classic"];
    EXPECT_EQ(r["mode"], "run");
    EXPECT_EQ(r["choosenLvl"], 4);
    EXPECT_EQ(r["hearts"], 2);
    EXPECT_EQ(r["finished"], true);
    EXPECT_EQ(r["won"], true);
    EXPECT_EQ(r["dist"], 240);
    // For these fields the test asks only that they are present, not what they hold.
    for (const char* k : {"tank", "envi", "hp", "startHp", "dmg", "coins", "kills", "survivalStage", "x"})
        EXPECT_TRUE(r.contains(k)) << k;
}

}  // namespace
}  // namespace game::testing
