#include <functional>
#include <string>

#include "app/report.h"
#include "battle/battle_log.h"
#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class BattleEnd : public BattleFixture {
protected:
    void SetUp() override { BattleLog::Clear(); }

    // Runs `fn` inside one frame, where a scene load waits for the end of the frame as it does for a tap.
    void InFrame(const std::function<void()>& fn) {
        engine->beforeFrame = [fn](eng::Engine&) { fn(); };
        Step(1);
        engine->beforeFrame = nullptr;
    }
    eng::Button* Btn(const char* name) {
        eng::GameObject* o = engine->scene()->Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<eng::Button>() : nullptr;
    }
    void Kill() { bc().Hitted(bc().hp + 1); }
    bool Shown(eng::GameObject* o) { return o && o->activeInHierarchy(); }
    // Opens the finish at `level` with the loot collected so far, and lets the pop-up's buttons start.
    void Finish(int level, int coins, int gems, int parts, int kills = 0) {
        auto& b = bc();
        b.level = level;
        b.coins = coins, b.gems = gems, b.parts = parts;
        b.enemyKilledCount = kills;
        b.OpenfinishCanvas();
        Step(1);
    }
};

// The completion bonus by stage reached and by whether the level played is the map's frontier.
TEST_F(BattleEnd, FinishPaysTheBonusAndAdvancesOnlyTheFrontier) {
    struct Case {
        const char* what;
        int choosen, progress, level;
        int coinsMin, coinsMax, gemsMin, gemsMax, partsMin, partsMax;
        int progressAfter;
        const char* stage;
        const char* title;
    };
    const Case cases[] = {
        {"first win of the newest level", 3, 3, 16, 34, 55, 3, 5, 15, 15, 4, "16/16", "Victory!"},
        {"a level played again", 2, 5, 16, 34, 55, 3, 5, 20, 34, 5, "16/16", "Victory!"},
        {"destroyed at the boss", 3, 3, 15, 34, 55, 3, 5, 15, 15, 4, "15/16", "Level complete!"},
        {"destroyed at stage 9", 3, 3, 9, 12, 12, 1, 1, 0, 0, 3, "9/16", "Battle over"},
        {"a level past the frontier", 6, 3, 16, 34, 55, 3, 5, 20, 34, 3, "16/16", "Victory!"},
        {"the very first level", 0, 0, 16, 34, 55, 3, 5, 0, 0, 1, "16/16", "Victory!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        store.SetInt(keys::choosenLevel, c.choosen);
        store.SetInt(keys::progressLevel, c.progress);
        Boot();
        Finish(c.level, 12, 1, 0);
        auto& b = bc();
        EXPECT_GE(b.coins, c.coinsMin);
        EXPECT_LE(b.coins, c.coinsMax);
        EXPECT_GE(b.gems, c.gemsMin);
        EXPECT_LE(b.gems, c.gemsMax);
        EXPECT_GE(b.parts, c.partsMin);
        EXPECT_LE(b.parts, c.partsMax);
        EXPECT_EQ(store.GetInt(keys::progressLevel), c.progressAfter);
        EXPECT_TRUE(Shown(b.finishPopUp));
        EXPECT_EQ(b.finishCoinsTxt->text, std::to_string(b.coins));
        EXPECT_EQ(b.finishPartsX2Txt->text, std::to_string(2 * b.parts));
        EXPECT_EQ(b.finishGemsX2Txt->text, std::to_string(2 * b.gems));
        EXPECT_EQ(b.finishLvlProgressTxt->text, c.stage);
        EXPECT_FLOAT_EQ(b.finishLvlProgressfill->fillAmount, static_cast<float>(c.level) / 15.0f);
        EXPECT_EQ(b.finishTitleTxt->text, c.title);
        // Nothing reaches the profile before the claim.
        EXPECT_EQ(store.GetInt(keys::coins), 0);
    }
}

// Claim, doubled claim, and any second claim in the same frame: the profile is paid exactly once.
TEST_F(BattleEnd, ClaimPaysOnceAndLoadsTheMenu) {
    struct Case {
        const char* first;
        const char* second;
        int factor;
    };
    const Case cases[] = {{"Claim", "Claim", 1}, {"Claim", "ClaimX2", 1}, {"ClaimX2", "Claim", 2}, {"ClaimX2", "ClaimX2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        store.DeleteAll();
        store.SetInt(keys::coins, 100);
        store.SetInt(keys::gems, 10);
        store.SetInt(keys::parts, 40);
        Boot();
        Finish(9, 12, 1, 6);
        // The video button listens only once pressed.
        Btn("ClaimX2Btn")->Click();
        EXPECT_EQ(ads.showing, "ClaimX2");
        BattleController* b = &bc();
        bool videoDone = false;
        auto press = [&](const std::string& which) {
            if (which == "Claim") Btn("ClaimBtn")->Click();
            else if (!videoDone) videoDone = true, ads.ReportFinished("ClaimX2", eng::AdResult::Finished);
            else b->RewardAdsClaimX2();  // the hook again, as a second video would
        };
        engine->timeScale = 0;  // even a frozen battle leaves for a running scene
        InFrame([&] {
            press(c.first);
            press(c.second);
        });
        EXPECT_EQ(engine->scene()->name(), "Menu");
        EXPECT_EQ(engine->timeScale, 1);
        EXPECT_EQ(store.GetInt(keys::coins), 100 + c.factor * 12);
        EXPECT_EQ(store.GetInt(keys::gems), 10 + c.factor * 1);
        EXPECT_EQ(store.GetInt(keys::parts), 40 + c.factor * 6);
        EXPECT_EQ(ads.ListenerCount(), 0u);
        ASSERT_EQ(BattleLog::Entries().size(), 1u);
        EXPECT_EQ(BattleLog::Entries()[0].claim, c.factor == 1 ? "single" : "double");
        BattleLog::Clear();
    }
}

TEST_F(BattleEnd, KillsCountOnceWonOrLost) {
    for (int level : {16, 9}) {
        SCOPED_TRACE(level);
        store.DeleteAll();
        store.SetInt(keys::kill100, 7);
        Boot();
        Finish(level, 0, 0, 0, 4);
        EXPECT_EQ(store.GetInt(keys::kill100), 11);
    }
}

// The countdown: 8, 7, ... 0 a second apart with a tick each, the finish at 9 s.
// Driving when the tank is destroyed: the controls go away with their canvas, so the wreck stops its drive
// animation and the engine note falls, whatever the stick read last.
TEST_F(BattleEnd, TheWreckStopsDrivingWhenTheControlsGo) {
    Boot();
    auto& b = bc();
    ASSERT_NE(b.tankJoystick, nullptr);
    engine->input.SetKey(eng::Key::D, true);
    Step(3);
    ASSERT_GT(b.enginePitchDelta, 0);
    ASSERT_EQ(b.moveAnimator->GetInteger("animation"), 1);
    Kill();
    Step(3);
    EXPECT_EQ(b.tankJoystick->value, eng::Vec2(0, 0));
    EXPECT_EQ(b.enginePitchDelta, 0);
    EXPECT_EQ(b.moveAnimator->GetInteger("animation"), 0);
}

TEST_F(BattleEnd, CountdownRunsOutIntoTheFinish) {
    Boot();
    Kill();
    auto& b = bc();
    ASSERT_TRUE(Shown(b.continuePopUp));
    EXPECT_TRUE(b.continueUsed);
    EXPECT_EQ(b.continueCounterTxt->text, "9");
    int ticks = b.timerCountSound->playCount();
    Step(62);
    EXPECT_EQ(b.continueCounterTxt->text, "8");
    EXPECT_EQ(b.timerCountSound->playCount(), ticks + 1);
    Step(60 * 7 + 30);  // 8.5 s
    EXPECT_EQ(b.continueCounterTxt->text, "1");
    EXPECT_FALSE(Shown(b.finishPopUp));
    Step(32);
    EXPECT_EQ(b.continueCounterTxt->text, "0");
    EXPECT_EQ(b.timerCountSound->playCount(), ticks + 9);
    EXPECT_TRUE(Shown(b.finishPopUp));
    EXPECT_FALSE(Shown(b.continuePopUp));
    EXPECT_TRUE(b.battleFinished);
}

// Continue for 5 gems: exactly 5 is enough; 4 plays the refusal and the countdown goes on.
TEST_F(BattleEnd, ContinueForGems) {
    struct Case {
        int gems;
        bool revived;
        int gemsAfter;
    };
    for (const Case& c : {Case{5, true, 0}, Case{4, false, 4}, Case{12, true, 7}}) {
        SCOPED_TRACE(c.gems);
        store.DeleteAll();
        store.SetInt(keys::gems, c.gems);
        Boot();
        Step(30);
        auto& b = bc();
        b.shootBtn->interactable = false;  // a reload the death cut short
        b.shootBtnFill->fillAmount = 0.5f;
        Kill();
        int refusals = b.notGemsSound->playCount();
        Step(30);
        Btn("GemsContinueBtn")->Click();
        EXPECT_EQ(store.GetInt(keys::gems), c.gemsAfter);
        EXPECT_EQ(b.notGemsSound->playCount(), refusals + (c.revived ? 0 : 1));
        EXPECT_EQ(Shown(b.continuePopUp), !c.revived);
        if (c.revived) {
            EXPECT_EQ(tank().tag, "Player");
            EXPECT_EQ(b.hp, b.startHp);
            EXPECT_EQ(b.hpTxt->text, std::to_string(b.startHp));
            EXPECT_FLOAT_EQ(b.hpFill->fillAmount, 1);
            EXPECT_TRUE(Shown(b.mainCanvas));
            EXPECT_TRUE(b.shootBtn->interactable);
            EXPECT_EQ(b.shootBtnFill->fillAmount, 0);
            EXPECT_TRUE(b.abilityBtn->interactable);
            // The countdown is gone: nothing opens the finish later.
            Step(60 * 10);
            EXPECT_FALSE(b.battleFinished);
        } else {
            EXPECT_EQ(tank().tag, "Dead");
            Step(60 * 9);
            EXPECT_TRUE(Shown(b.finishPopUp));
        }
    }
}

// What the death cut short does not survive the revival: the tank drives, burns, takes shell damage and
// shoots as usual.
TEST_F(BattleEnd, RevivalClearsWhatTheDeathCutShort) {
    Boot();
    Step(10);
    auto& b = bc();
    const float speed = b.savedSpeed;
    b.isBurning = true;
    b.iceBlock->SetActive(true);
    b.tankSpeed = 0;
    b.shieldOn = true;
    b.shield->SetActive(true);
    b.fireRate = 0.8f;
    BattleController::rikoshetChance = 100;
    b.activeBulletPrefab = b.extrabulletPrefab;
    Kill();
    Step(1);
    Btn("VideoContinueBtn")->Click();
    EXPECT_EQ(ads.showing, "Continue");
    ads.ReportFinished("Continue", eng::AdResult::Skipped);  // a skipped video grants the same
    EXPECT_EQ(tank().tag, "Player");
    EXPECT_FALSE(b.isBurning);
    EXPECT_FALSE(b.iceBlock->activeSelf());
    EXPECT_FLOAT_EQ(b.tankSpeed, speed);
    EXPECT_FALSE(b.shieldOn);
    EXPECT_FALSE(b.shield->activeSelf());
    EXPECT_FLOAT_EQ(b.fireRate, StatsOf(b.activeTank).fireRate);
    EXPECT_EQ(BattleController::rikoshetChance, 5);
    EXPECT_EQ(b.activeBulletPrefab, b.bulletPrefab);
    EXPECT_FALSE(Shown(b.continuePopUp));
    // Drives.
    float x0 = tank().position().x;
    b.tankJoystick->Force({1, 0});
    Step(30);
    EXPECT_GT(tank().position().x, x0 + 1);
    // Burns and takes damage.
    b.StartBurn();
    EXPECT_TRUE(b.isBurning);
    int hp = b.hp;
    b.Hitted(3);
    EXPECT_EQ(b.hp, hp - 3);
    // A second death goes straight to the finish.
    Kill();
    EXPECT_TRUE(Shown(b.finishPopUp));
    EXPECT_FALSE(Shown(b.continuePopUp));
}

// A stage cleared mid-freeze saved a speed of 0: the revival brings back the tank's own.
TEST_F(BattleEnd, RevivalAfterAFreezeSavedZeroDrivesAtTheTanksSpeed) {
    store.SetInt(keys::gems, 5);
    Boot();
    auto& b = bc();
    b.savedSpeed = 0;
    b.tankSpeed = 0;
    Kill();
    b.UseGemsToContinue();
    EXPECT_FLOAT_EQ(b.tankSpeed, StatsOf(b.activeTank).tankSpeed);
    EXPECT_FLOAT_EQ(b.savedSpeed, b.tankSpeed);
}

// Once the finish has opened the battle is over, whatever arrives after it.
TEST_F(BattleEnd, FinishIsFinal) {
    store.SetInt(keys::gems, 20);
    store.SetInt(keys::kill100, 3);
    Boot();
    auto& b = bc();
    Finish(16, 10, 2, 4, 5);
    const int coins = b.coins, gems = b.gems, parts = b.parts, hp = b.hp;
    // A shell in flight after the boss fell.
    b.Hitted(hp + 1);
    EXPECT_EQ(b.hp, hp);
    EXPECT_EQ(tank().tag, "Player");
    b.OpenContinueCanvas();
    EXPECT_FALSE(Shown(b.continuePopUp));
    b.OpenfinishCanvas();
    b.UseGemsToContinue();
    b.RewardAdsContinue();
    b.PauseGame();
    EXPECT_EQ(engine->timeScale, 1);
    EXPECT_FALSE(Shown(b.PausePopUp));
    EXPECT_EQ(store.GetInt(keys::kill100), 8);
    EXPECT_EQ(store.GetInt(keys::gems), 20);
    EXPECT_EQ(b.coins, coins);
    EXPECT_EQ(b.gems, gems);
    EXPECT_EQ(b.parts, parts);
    EXPECT_EQ(BattleLog::Entries().size(), 1u);
}

// A continue video still playing when the countdown runs out revives nothing under the finish.
TEST_F(BattleEnd, LateContinueVideoRevivesNothing) {
    Boot();
    Kill();
    Step(1);
    Btn("VideoContinueBtn")->Click();
    Step(60 * 9 + 5);
    auto& b = bc();
    ASSERT_TRUE(Shown(b.finishPopUp));
    ads.ReportFinished("Continue", eng::AdResult::Finished);
    EXPECT_EQ(tank().tag, "Dead");
    EXPECT_EQ(b.hp, 0);
    EXPECT_FALSE(Shown(b.continuePopUp));
    EXPECT_FALSE(Shown(b.mainCanvas));
}

TEST_F(BattleEnd, PauseFreezesAndResumes) {
    Boot();
    auto& b = bc();
    Btn("PauseBtn")->Click();
    EXPECT_EQ(engine->timeScale, 0);
    EXPECT_TRUE(Shown(b.PausePopUp));
    double t = engine->time;
    Step(30);
    EXPECT_EQ(engine->time, t);
    Btn("ResumeBtn")->Click();
    EXPECT_EQ(engine->timeScale, 1);
    EXPECT_FALSE(Shown(b.PausePopUp));
    // The skill choice holds the game itself: the pause key must not let it run on under the choice.
    b.skillCanvas->SetActive(true);
    engine->timeScale = 0;
    b.PauseGame();
    EXPECT_EQ(engine->timeScale, 0);
    EXPECT_FALSE(Shown(b.PausePopUp));
}

// Quit while paused on the first life: no continue is offered, the finish opens with what was earned.
TEST_F(BattleEnd, QuitWhilePausedGoesToTheFinish) {
    Boot();
    auto& b = bc();
    b.level = 12;
    b.coins = 7;
    Btn("PauseBtn")->Click();
    Btn("QuitBtn")->Click();
    EXPECT_EQ(engine->timeScale, 1);
    EXPECT_FALSE(Shown(b.PausePopUp));
    EXPECT_FALSE(Shown(b.continuePopUp));
    EXPECT_TRUE(Shown(b.finishPopUp));
    EXPECT_EQ(tank().tag, "Dead");
    EXPECT_EQ(b.finishCoinsTxt->text, "7");
    EXPECT_EQ(b.finishLvlProgressTxt->text, "12/16");
    ASSERT_EQ(BattleLog::Entries().size(), 1u);
    EXPECT_EQ(BattleLog::Entries()[0].result, "lost");
}

// The report tells every battle of the run, in order, also from another scene.
TEST_F(BattleEnd, ReportListsTheRunsBattles) {
    store.SetInt(keys::choosenLevel, 4);
    store.SetInt(keys::activeTank, 2);
    store.SetInt(keys::biom, 1);
    Boot();
    Finish(16, 3, 1, 2, 6);
    InFrame([this] { Btn("ClaimBtn")->Click(); });
    ASSERT_EQ(engine->scene()->name(), "Menu");
    engine->LoadScene("Battle");
    Step(1);
    bc().Hitted(bc().hp + 1);
    bc().OpenfinishCanvas();  // destroyed, and the countdown cut short
    engine->LoadScene("Battle");
    Step(1);
    bc().level = 2;
    std::string r = BuildReport(*engine);
    size_t at = r.find("\"battles\": [");
    ASSERT_NE(at, std::string::npos) << r;
    std::string battles = r.substr(at, r.find("}]", at) + 1 - at);
    size_t won = battles.find("\"result\": \"won\""), lost = battles.find("\"result\": \"lost\""),
           running = battles.find("\"result\": \"running\"");
    ASSERT_NE(won, std::string::npos) << battles;
    ASSERT_NE(lost, std::string::npos) << battles;
    ASSERT_NE(running, std::string::npos) << battles;
    EXPECT_LT(won, lost);
    EXPECT_LT(lost, running);
    EXPECT_NE(battles.find("{\"choosenLevel\": 4, \"tank\": 2, \"biom\": 1, \"result\": \"won\", \"level\": 16"),
              std::string::npos)
        << battles;
    EXPECT_NE(battles.find("\"kills\": 6"), std::string::npos) << battles;
    EXPECT_NE(battles.find("\"claim\": \"single\""), std::string::npos) << battles;
    EXPECT_NE(battles.find("\"result\": \"running\", \"level\": 2"), std::string::npos) << battles;
}

}  // namespace
}  // namespace game::testing
