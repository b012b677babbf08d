/*
 * Checks the state a battle starts in, as derived from the stored profile: tank stats, biome,
 * enemy strength, stage, hints, camera and music. The usual path is to write profile keys, call
 * Boot and read the controller's fields. The store is a fixture member and outlives each engine,
 * so tests that loop over profiles clear it before every Boot. The controller's static fields
 * outlive the engine as well, and the start has to reset them.
 */
#include <cmath>
#include <string>
#include <utility>

#include "battle/enemy_tank.h"
#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class BattleStart : public BattleFixture {};

TEST_F(BattleStart, NewProfilePlaysTankZeroOnTheFirstLevel) {
    Boot();
    auto& b = bc();
    EXPECT_EQ(b.activeTank, 0);
    EXPECT_EQ(b.biom, 0);
    EXPECT_EQ(b.hp, 150);
    EXPECT_EQ(b.startHp, 150);
    EXPECT_EQ(BattleController::playerDmg, 15);
    EXPECT_FLOAT_EQ(b.fireRate, 1.4f);
    EXPECT_FLOAT_EQ(b.tankSpeed, 15);
    EXPECT_FLOAT_EQ(b.savedSpeed, 15);
    EXPECT_EQ(b.taranDmg, 15);
    EXPECT_TRUE(b.taranUpgraded);
    EXPECT_EQ(b.enemyDmg, 6);
    EXPECT_EQ(b.level, 11);
    EXPECT_TRUE(b.tutorialMove->activeSelf());
    // activeInHierarchy also needs every parent to be on, so it is the stronger check of the two.
    EXPECT_TRUE(b.tutorialAbility->activeInHierarchy());
    EXPECT_EQ(b.hpTxt->text, "150");
    EXPECT_FLOAT_EQ(b.gatesPosX, 60);
    EXPECT_TRUE(ads.IsInitialized());
    // Only the chosen body and background are on.
    EXPECT_TRUE(b.tankHolder->GetChild(0)->activeSelf());
    for (int i = 1; i < kTankCount; ++i) EXPECT_FALSE(b.tankHolder->GetChild(i)->activeSelf()) << i;
    EXPECT_TRUE(b.backGroundEnvisHolder->GetChild(0)->activeSelf());
    // Shots leave from the first child of the chosen body, so the order of children in the tank's
    // hierarchy matters.
    EXPECT_EQ(b.bulletBornPos, b.tankHolder->GetChild(0)->GetChild(0));
    EXPECT_NE(b.moveAnimator, nullptr);
    EXPECT_NE(b.shootAnimator, nullptr);
    EXPECT_EQ(b.btnAbilityImage->sprite, b.abilityBtnsSprites[0]);
}

// Stats by tank and upgrade level: hp, damage, ram damage, burn chance, harmless ramming.
TEST_F(BattleStart, StatsTableWithUpgrades) {
    struct Case {
        int tank, upgrade, level;
        int hp, dmg, taran, burn;
        bool taranUpgraded;
    };
    // Tank 3 shows the fallback: upgrade 2 gives 1060 hp and 130 damage, while the unknown upgrade
    // 3 gives 860 and 100. Tanks 6, 10 and 11 ram harmlessly at level 5, where tanks 0, 1, 3, 5
    // and 9 do not; tank 4 does so only because its row uses level 1.
    const Case cases[] = {
        {0, 0, 5, 150, 15, 15, 5, false},      {1, 1, 5, 460, 60, 45, 5, false},
        {3, 2, 5, 1060, 130, 133, 25, false},  {3, 3, 5, 860, 100, 133, 25, false},  // 3 is no upgrade level
        {5, 0, 5, 1350, 150, 187, 5, false},   {6, 0, 5, 1850, 160, 240, 5, true},
        {9, 0, 5, 2500, 240, 240, 5, false},   {10, 2, 5, 3200, 330, 300, 5, true},
        {11, 1, 5, 3600, 415, 400, 5, true},   {4, 0, 1, 1100, 140, 140, 5, true},  // early levels: harmless ram
    };
    for (const Case& c : cases) {
        // Without this, upgrade keys written for earlier rows would stay in the profile.
        store.DeleteAll();
        store.SetInt(keys::activeTank, c.tank);
        // Each tank has an upgrade key of its own, so the key is built from the tank's index.
        store.SetInt(TankKey(c.tank), c.upgrade);
        store.SetInt(keys::choosenLevel, c.level);
        Boot();
        auto& b = bc();
        SCOPED_TRACE("tank " + std::to_string(c.tank) + " upgrade " + std::to_string(c.upgrade));
        EXPECT_EQ(b.hp, c.hp);
        EXPECT_EQ(b.startHp, c.hp);
        EXPECT_EQ(BattleController::playerDmg, c.dmg);
        EXPECT_EQ(b.taranDmg, c.taran);
        EXPECT_EQ(BattleController::bulletBurbChance, c.burn);
        EXPECT_EQ(b.taranUpgraded, c.taranUpgraded);
        EXPECT_FLOAT_EQ(b.tankSpeed, StatsOf(c.tank).tankSpeed);
        EXPECT_TRUE(b.tankHolder->GetChild(c.tank)->activeSelf());
    }
}

TEST_F(BattleStart, ChosenLevelSetsEnemyDamageRammingAndStage) {
    struct Case {
        int choosen, enemyDmg, level;
        bool harmlessRam;
        bool hints;  // progressLevel 0 shows both hints
    };
    // Levels 0 and 1 share the damage of 6 and the harmless ram but differ in stage: 0 starts at
    // 11, the others at 0.
    const Case cases[] = {{0, 6, 11, true, true}, {1, 6, 0, true, false}, {2, 20, 0, false, false},
                          {10, 60, 0, false, false}};
    for (const Case& c : cases) {
        store.DeleteAll();
        store.SetInt(keys::choosenLevel, c.choosen);
        // After DeleteAll the key is absent and reads as 0, which shows the hints; a stored 3
        // hides them.
        if (!c.hints) store.SetInt(keys::progressLevel, 3);
        Boot();
        auto& b = bc();
        SCOPED_TRACE("choosenLevel " + std::to_string(c.choosen));
        EXPECT_EQ(b.enemyDmg, c.enemyDmg);
        EXPECT_EQ(b.level, c.level);
        EXPECT_EQ(b.taranUpgraded, c.harmlessRam);
        EXPECT_EQ(b.tutorialMove->activeSelf(), c.hints);
    }
}

TEST_F(BattleStart, TestModeKeepsHpAndDamage) {
    BattleController::playerDmg = 77;
    Boot();
    // Switch the developer mode on and run the start again on the same object.
    auto& b = bc();
    b.TestMode = true;
    b.testBGenvi = 4;
    // A marker value: an ordinary start would overwrite it with the tank's 150, so a 10 afterwards
    // proves that hp was left alone.
    b.hp = 10;
    b.Start();
    EXPECT_FLOAT_EQ(b.fireRate, 0.1f);
    EXPECT_FLOAT_EQ(b.tankSpeed, 45);
    EXPECT_EQ(b.taranDmg, 1500);
    EXPECT_EQ(b.biom, 4);
    EXPECT_EQ(b.hp, 10);
    EXPECT_EQ(BattleController::playerDmg, 15);  // left as it was: 15 from the first start
}

TEST_F(BattleStart, StaticsResetEachBattle) {
    // Statics belong to the class, so a new engine does not clear them. Each is set away from its
    // starting value first; otherwise the checks would pass without a reset.
    BattleController::rikoshetChance = 60;
    BattleController::electricBullet = true;
    BattleController::fireBullet = true;
    BattleController::drop = true;
    BattleController::bulletBurbChance = 90;
    Boot();
    EXPECT_EQ(BattleController::rikoshetChance, 5);
    EXPECT_EQ(BattleController::bulletBurbChance, 5);
    EXPECT_FALSE(BattleController::electricBullet);
    EXPECT_FALSE(BattleController::fireBullet);
    EXPECT_FALSE(BattleController::drop);
}

// A stored profile may hold anything: an index out of range plays tank 0 in the forest.
TEST_F(BattleStart, OutOfRangeTankAndBiomeMeanZero) {
    struct Case {
        int tank, biome;
    };
    // The last two rows pair 11 with 6 and 12 with 5, so that tank and biome are judged separately
    // and one bad index does not reset the other. The smallest int is written as a subtraction
    // because 2147483648 does not fit in an int.
    const Case cases[] = {{-1, -1}, {12, 6}, {1000000, 1000000}, {-2147483647 - 1, 2147483647}, {11, 6}, {12, 5}};
    for (const Case& c : cases) {
        store.DeleteAll();
        store.SetInt(keys::activeTank, c.tank);
        store.SetInt(keys::biom, c.biome);
        Boot();
        bool tankOk = c.tank >= 0 && c.tank < kTankCount, biomeOk = c.biome >= 0 && c.biome < kBiomeCount;
        SCOPED_TRACE(std::to_string(c.tank) + " / " + std::to_string(c.biome));
        EXPECT_EQ(bc().activeTank, tankOk ? c.tank : 0);
        EXPECT_EQ(bc().biom, biomeOk ? c.biome : 0);
        EXPECT_EQ(bc().hp, StatsOf(tankOk ? c.tank : 0).hp);
        EXPECT_TRUE(bc().backGroundEnvisHolder->GetChild(biomeOk ? c.biome : 0)->activeSelf());
    }
}

TEST_F(BattleStart, CameraSizeFollowsTheScreen) {
    struct Case {
        int w, h;
        float size;
    };
    // The rows fit the larger of 6 and 10 * h / w, which keeps at least 20 units of width in view:
    // 1920x1080 gives 5.625 and so 6, 1024x768 gives 7.5, and the upright screen about 17.8.
    const Case cases[] = {{1920, 1080, 6}, {1024, 768, 7.5f}, {2400, 1080, 6}, {1080, 1920, 10 * 1920.0f / 1080}};
    for (const Case& c : cases) {
        Boot(c.w, c.h);
        EXPECT_NEAR(bc().cameraMain->GetComponent<eng::Camera>()->orthographicSize, c.size, 1e-4) << c.w << "x" << c.h;
    }
}

TEST_F(BattleStart, BiomeChoosesTemplateSetsAndLooks) {
    // Jungle and deadland both fight the gray set.
    const std::pair<int, const char*> cases[] = {{0, "Enemy_forest"}, {1, "Enemy_desert"}, {2, "Enemy_gray"},
                                                 {3, "Enemy_gray"},   {4, "Enemy_snow"},    {5, "Enemy_lava"}};
    for (auto [biome, prefix] : cases) {
        store.DeleteAll();
        store.SetInt(keys::biom, biome);
        Boot();
        auto& b = bc();
        EXPECT_EQ(b.biom, biome);
        // Without this check an empty list would pass the loop below untested.
        ASSERT_FALSE(b.enemysList.empty());
        for (auto& e : b.enemysList) EXPECT_EQ(e->name.rfind(prefix, 0), 0u) << e->name;
        EXPECT_TRUE(b.backGroundEnvisHolder->GetChild(biome)->activeSelf());
        // The two names carry prefixes of different length, five and three characters; what
        // remains must be the same. substr throws if a name is shorter than its prefix.
        EXPECT_EQ(b.activeEnvi->name.substr(5), b.backGroundEnvisHolder->GetChild(biome)->name.substr(3));
    }
}

TEST_F(BattleStart, MusicFadesInToNineHundredths) {
    Boot();
    eng::AudioSource* m = bc().music;
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(m->loop);
    // Three seconds of frames let the fade finish; the volume must then rest at its target and not
    // climb past it.
    Step(60 * 3);
    EXPECT_NEAR(m->volume, 0.09f, 1e-5);
}

TEST_F(BattleStart, EnemiesScaleWithTheChosenLevel) {
    store.SetInt(keys::choosenLevel, 10);
    Boot();
    Step(1);  // enemies created at the start set themselves up on the next frame
    for (auto& e : bc().enemysList) {
        auto* ec = e->GetComponent<EnemyTankController>();
        EXPECT_EQ(ec->hp, 600);
        // The cast yields the address of the controller's EnemyHost part, which can differ from
        // the address of the whole object when there are several bases.
        EXPECT_EQ(ec->Host(), static_cast<EnemyHost*>(&bc()));
    }
}

// A state kept from frame to frame, as the bot keeps one, reads as a fresh one: in the next battle its
// handles name that battle's objects, and a handle the controller let go of is let go of there too.
TEST_F(BattleStart, StateFilledOverAnOldOneReadsAsAFreshOne) {
    Boot();
    BattleState kept;
    bc().FillState(kept);
    // The handles must be set beforehand, or the later comparison would say nothing about
    // replacing old ones.
    ASSERT_NE(kept.mainCanvas.get(), nullptr);
    ASSERT_NE(kept.shootBtn.get(), nullptr);
    Enter("Battle");
    bc().FillState(kept);
    const BattleState fresh = bc().State();
    const std::pair<eng::GameObject*, eng::GameObject*> objects[] = {
        {kept.cameraMain, fresh.cameraMain},       {kept.mainCanvas, fresh.mainCanvas},
        {kept.tutorialMove, fresh.tutorialMove},   {kept.tutorialAbility, fresh.tutorialAbility},
        {kept.continuePopUp, fresh.continuePopUp}, {kept.finishPopUp, fresh.finishPopUp},
        {kept.PausePopUp, fresh.PausePopUp},       {kept.skillCanvas, fresh.skillCanvas}};
    for (const auto& [k, f] : objects) {
        // Two null pointers would compare equal, so the fresh one is checked first.
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(k, f);
    }
    EXPECT_EQ(kept.engineSound.get(), fresh.engineSound.get());
    EXPECT_EQ(kept.music.get(), fresh.music.get());
    EXPECT_EQ(kept.abilityBtn.get(), fresh.abilityBtn.get());
    EXPECT_EQ(kept.tankJoystick.get(), fresh.tankJoystick.get());
    EXPECT_EQ(kept.shootBtn.get(), fresh.shootBtn.get());
    EXPECT_EQ(kept.level, fresh.level);
    EXPECT_EQ(kept.position, fresh.position);
    // FillState has to write empty handles too: if it skipped a null field, the kept state would
    // go on naming the button from the earlier fill.
    bc().shootBtn = nullptr;
    bc().FillState(kept);
    EXPECT_EQ(kept.shootBtn.get(), nullptr);
}

}  // namespace
}  // namespace game::testing
