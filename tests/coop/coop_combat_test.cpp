// Shells, rams, mines, coins and burning in the two-player level, played through the scene.
#include <algorithm>

#include "coop/coop_fixture.h"
#include "shell/data_controller.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class CoopCombat : public CoopFixture {
protected:
    // The shell leaves the muzzle, above the hull's middle: the tank's place that lines it up with `y`.
    float HullYFor(CooperativePlayer& p, float y) {
        return y - (p.shootPos->position().y - p.gameObject().position().y);
    }
    std::vector<CooperativeModeBullet*> Shells() {
        std::vector<CooperativeModeBullet*> r;
        for (auto& o : engine->scene()->objects())
            if (auto* b = o->GetComponent<CooperativeModeBullet>(); b && !o->destroyed()) r.push_back(b);
        return r;
    }
    std::vector<CooperativeModeEnemyBullet*> EnemyShells() {
        std::vector<CooperativeModeEnemyBullet*> r;
        for (auto& o : engine->scene()->objects())
            if (auto* b = o->GetComponent<CooperativeModeEnemyBullet>(); b && !o->destroyed()) r.push_back(b);
        return r;
    }
    // Puts the other tank far behind, out of every enemy's reach.
    void ParkOther(int i) { pl(i).gameObject().SetPosition({-8, i == 0 ? 7.0f : -8.0f, 0}); }
};

TEST_F(CoopCombat, AShellHitsOnceAndGoes) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    eng::Vec3 at = e->gameObject().position();
    CooperativePlayer& p = pl(0);
    p.gameObject().SetPosition({at.x - 12, HullYFor(p, at.y), 0});
    pl(1).gameObject().SetPosition({at.x - 14, at.y - 6, 0});  // the camera keeps both in view
    Step(2);
    p.ShootBullet();
    StepSeconds(0.5);
    ASSERT_EQ(Shells().size(), 1u);
    CooperativeModeBullet* b = Shells().front();
    StepSeconds(0.6);
    ASSERT_LT(e->hp, e->startHp);
    const int hp = e->hp;
    EXPECT_GE(e->startHp - hp, 10);
    EXPECT_LE(e->startHp - hp, 19);
    // Spent: still, hidden, harmless, and soon gone.
    ASSERT_TRUE(b->spent());
    EXPECT_FALSE(b->spriteRenderer->enabled);
    b->gameObject().SetPosition(at);  // an enemy running into it takes nothing
    Step(5);
    EXPECT_EQ(e->hp, hp);
    StepSeconds(1.2);
    EXPECT_TRUE(Shells().empty());
}

TEST_F(CoopCombat, AShellThatLeavesTheScreenIsSpentAndGoes) {
    Boot();
    Start();
    pl(0).gameObject().SetPosition({2, 8, 0});  // above every enemy
    Step(2);
    pl(0).ShootBullet();
    StepSeconds(0.6);
    ASSERT_EQ(Shells().size(), 1u);
    StepSeconds(3);
    EXPECT_TRUE(Shells().empty());
}

TEST_F(CoopCombat, EnemiesWakeOnceAndShootOneOfTheTanks) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    eng::Vec3 at = e->gameObject().position();
    pl(0).gameObject().SetPosition({at.x - 20, at.y + 3, 0});
    Step(2);
    ASSERT_TRUE(e->shooting);
    // Driving out and in again, and the other tank coming in too, wake it no more.
    pl(0).gameObject().SetPosition({at.x - 60, at.y + 3, 0});
    Step(2);
    pl(0).gameObject().SetPosition({at.x - 20, at.y + 3, 0});
    pl(1).gameObject().SetPosition({at.x - 22, at.y - 3, 0});
    Step(2);
    EXPECT_EQ(e->shootingRoutines, 1);
    EXPECT_EQ(e->RunningRoutines(), 1);
    StepSeconds(1.5);
    EXPECT_EQ(e->animator->triggerCount, 0);  // the first shot comes 1.6 to 3.2 s after waking
    StepSeconds(1.8);
    EXPECT_GE(e->animator->triggerCount, 1);
    ASSERT_FALSE(EnemyShells().empty());
    CooperativeModeEnemyBullet* b = EnemyShells().front();
    EXPECT_TRUE(b->aimed);
    eng::Vec2 t = b->targetPoint;
    const bool atOne = t.x == pl(0).gameObject().position().x || t.x == pl(1).gameObject().position().x;
    EXPECT_TRUE(atOne);
    EXPECT_EQ(b->dmg, 10);
}

TEST_F(CoopCombat, AShellAimedLeftOfTheStartFliesThereAndGoes) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    e->Shoot();
    Step(1);
    auto shells = EnemyShells();
    ASSERT_EQ(shells.size(), 1u);
    CooperativeModeEnemyBullet* b = shells.front();
    b->Aim({-6, 2});
    b->gameObject().SetPosition({4, 2, 0});
    Step(2);
    EXPECT_LT(b->gameObject().position().x, 4);
    StepSeconds(2);
    EXPECT_TRUE(b->spent());
    EXPECT_NEAR(b->gameObject().position().x, -6, 1e-4);
    StepSeconds(3.1);
    EXPECT_TRUE(EnemyShells().empty());
}

TEST_F(CoopCombat, EnemyShellsHurtTheTankTheyMeet) {
    store.SetInt(keys::dmg, 15);
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    CooperativePlayer& p = pl(1);
    eng::Vec3 at = e->shootPos->position();
    p.gameObject().SetPosition({at.x - 10, at.y, 0});
    Step(2);
    const int hp = p.hp;
    e->Shoot();
    Step(1);
    ASSERT_FALSE(EnemyShells().empty());
    EnemyShells().front()->Aim({at.x - 10, at.y});
    StepSeconds(1.5);
    EXPECT_GE(hp - p.hp, 7);
    EXPECT_LE(hp - p.hp, 12);
}

TEST_F(CoopCombat, DeathsCountAndOnlyTanksLeaveCoins) {
    Boot();
    Start();
    CooperativeEnemy* tank = Enemies().front();
    CooperativeEnemy* tower = Enemies(true).front();
    tank->Hitted(1000);
    tower->Hitted(1000);
    EXPECT_EQ(CooperativeController::kills, 2);
    EXPECT_TRUE(tank->dead() && tower->dead());
    EXPECT_TRUE(tank->coinHolder->activeSelf());
    EXPECT_FALSE(tower->coinHolder->activeSelf());
    EXPECT_FALSE(tank->hpFill->gameObject().activeSelf());
    EXPECT_GE(tank->tankDestroyParticles->playCount, 1);
    tank->Hitted(10);  // dead: no more kills
    EXPECT_EQ(CooperativeController::kills, 2);
    // A tank driving over the coins collects 5 to 14 each.
    CooperativePlayer& p = pl(0);
    eng::GameObject* coin = tank->coinHolder->GetChild(0);
    p.gameObject().SetPosition(coin->position());
    Step(3);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_GE(DataController::coins, 5);
    EXPECT_LE(DataController::coins, 14 * 3);
    EXPECT_EQ(cc().coinsTxt->text, std::to_string(DataController::coins));
}

TEST_F(CoopCombat, ABurnOnAFeebleEnemyKillsItAndStops) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    e->hp = 2;
    e->FireBulletHitted();
    EXPECT_TRUE(e->fireParticles->IsEmitting());
    StepSeconds(2.1);
    EXPECT_TRUE(e->dead());
    EXPECT_EQ(CooperativeController::kills, 1);
    EXPECT_EQ(e->RunningRoutines(), 0);
}

TEST_F(CoopCombat, BurnsTickOnceASecondAndNeverMultiplyWithoutEnd) {
    struct Case {
        int hp;  // the profile's: an enemy has half
        bool sturdy;
    };
    for (const Case c : {Case{150, false}, Case{200000, true}}) {
        SCOPED_TRACE(c.hp);
        store.SetInt(keys::hp, c.hp);
        Boot();
        Start();
        CooperativeEnemy* e = Enemies().front();
        const int hp = e->hp;
        e->FireBulletHitted();
        StepSeconds(0.9);
        EXPECT_EQ(e->hp, hp);  // the first tick a second after it caught fire
        StepSeconds(0.2);
        EXPECT_LT(e->hp, hp);
        // Every tick may light another burn, but only so many burn at once.
        int most = 0;
        for (int i = 0; i < 60 * 60; ++i) {
            Step(1);
            most = std::max(most, e->burns());
        }
        EXPECT_LE(most, CooperativeEnemy::kMaxBurns);
        if (!c.sturdy) {  // it burns to death or the fires burn out
            EXPECT_EQ(e->RunningRoutines(), 0);
            EXPECT_TRUE(e->dead() || !e->fireParticles->IsEmitting());
        }
    }
}

TEST_F(CoopCombat, NoHealthInTheProfileShowsAnEmptyBar) {
    store.SetInt(keys::hp, 1);
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    EXPECT_EQ(e->startHp, 0);
    EXPECT_FLOAT_EQ(e->hpFill->amount, 0);
    EXPECT_FALSE(e->dead());
    e->Hitted(1);
    EXPECT_TRUE(e->dead());
}

TEST_F(CoopCombat, RamsMinesAndBumps) {
    store.SetInt(keys::dmg, 15);
    Boot();
    Start();
    CooperativePlayer& p = pl(0);
    CooperativeEnemy* e = Enemies().front();
    eng::Vec3 at = e->gameObject().position();
    // Into the enemy: the ram hurts it by 2 to 11 and its body hurts the tank by 1 to 4.
    p.maxLead = 0;  // far ahead of the other tank for this
    p.gameObject().SetPosition({at.x - 6, at.y, 0});
    p.tankJoystick->Force({1, 0});
    const int hp = p.hp;
    StepSeconds(1.5);
    p.tankJoystick->Force({0, 0});
    ASSERT_LT(e->hp, e->startHp);
    EXPECT_LE(e->startHp - e->hp, 11 * 2);  // a ram, or two with the bump back
    EXPECT_GE(hp - p.hp, 1);
    // Into the other tank: the bump sounds and hurts nobody.
    CooperativePlayer& q = pl(1);
    p.gameObject().SetPosition({-2, 0, 0});
    q.gameObject().SetPosition({3, 0, 0});
    Step(2);
    const int hpP = p.hp, hpQ = q.hp, bumps = q.taranSound->playCount();
    p.tankJoystick->Force({1, 0});
    StepSeconds(1);
    p.tankJoystick->Force({0, 0});
    EXPECT_GT(q.taranSound->playCount(), bumps);
    EXPECT_EQ(p.hp, hpP);
    EXPECT_EQ(q.hp, hpQ);
    // Onto a mine: 10 to 19 and it is gone.
    eng::GameObject* mine = engine->scene()->FindWithTag("Mine");
    ASSERT_NE(mine, nullptr);
    const int before = q.hp;
    q.gameObject().SetPosition(mine->position());
    Step(3);
    EXPECT_FALSE(mine->activeSelf());
    EXPECT_GE(before - q.hp, 10);
    EXPECT_LE(before - q.hp, 19);
}

TEST_F(CoopCombat, EnemiesHoldFireOnceTheLevelIsOver) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    eng::Vec3 at = e->gameObject().position();
    pl(0).gameObject().SetPosition({at.x - 20, at.y + 3, 0});
    Step(2);
    ASSERT_TRUE(e->shooting);
    cc().Lose();
    StepSeconds(4);
    EXPECT_EQ(e->RunningRoutines(), 0);
    EXPECT_TRUE(EnemyShells().empty());
}

}  // namespace
}  // namespace game::testing
