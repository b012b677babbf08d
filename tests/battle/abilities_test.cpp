#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "battle/enemy_tank.h"
#include "battle/projectiles.h"
#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

constexpr int kFps = 60;

class Abilities : public BattleFixture {
protected:
    // A battle with tank `tank`, past the first level (no hints) unless `hints`; the tank outlives any test.
    void BootTank(int tank, bool hints = false) {
        store.DeleteAll();
        store.SetInt(keys::activeTank, tank);
        store.SetInt(keys::choosenLevel, 3);
        if (!hints) store.SetInt(keys::progressLevel, 3);
        Boot();
        bc().hp = bc().startHp = 1000000;
        BattleController::bulletBurbChance = 0;  // no chance burns muddying the damage sums
    }
    void Seconds(float s) { Step(static_cast<int>(std::lround(s * kFps))); }
    void Press() { bc().abilityBtn->Click(); }
    bool Ready() { return bc().abilityBtn->interactable; }
    // A real enemy of the level, well away from the tank's lane unless placed.
    EnemyTankController& Enemy(eng::Vec3 at, int hp = 1000000) {
        auto& e = *engine->scene()->Instantiate(*bc().activeEnemyPrefabs[0], at)->GetComponent<EnemyTankController>();
        Step(2);
        e.hp = e.startHp = hp;
        return e;
    }
    std::vector<eng::GameObject*> Named(const std::string& name) {
        std::vector<eng::GameObject*> r;
        for (auto& o : engine->scene()->objects())
            if (o->name == name && !o->destroyed()) r.push_back(o.get());
        return r;
    }
    // Presses and counts the reload's steps: each step shows a new fill, the last one empties it.
    int ReloadSteps() {
        Press();
        std::set<float> fills;
        for (int f = 0; f < 20 * kFps && !Ready(); ++f) {
            Step(1);
            if (!Ready() && bc().abilityBtnFill->fillAmount > 0) fills.insert(bc().abilityBtnFill->fillAmount);
        }
        EXPECT_TRUE(Ready());
        EXPECT_EQ(bc().abilityBtnFill->fillAmount, 0);
        return static_cast<int>(fills.size()) + 1;
    }
};

// What each tank's ability holds for its time and puts back afterwards, from the button.
TEST_F(Abilities, EachTankHoldsItsEffectForItsTimeThenRestores) {
    using Check = std::function<bool(BattleController&)>;
    struct Case {
        int tank;
        float lasts;  // seconds the effect is in force; 0: nothing held
        Check inForce;
        int magicPlays;
    };
    const Check none = [](BattleController&) { return false; };
    const Case cases[] = {
        {0, 4, [](BattleController& b) { return b.riffleT34Particles->IsEmitting(); }, 1},
        {1, 6, [](BattleController& b) { return b.shieldOn && b.shield->activeSelf(); }, 0},
        {2, 0, none, 0},
        {3, 0, none, 0},
        {4, 8, [](BattleController& b) { return b.fireRate == 0.8f && b.taranAbilityParticles->IsEmitting(); }, 1},
        {5, 5, [](BattleController&) { return BattleController::rikoshetChance == 100; }, 1},
        {6, 4, [](BattleController& b) { return b.riffleM6Particles->IsEmitting(); }, 1},
        {7, 6, [](BattleController& b) { return b.flameThrower->activeSelf(); }, 0},
        {8, 8, [](BattleController& b) { return b.activeBulletPrefab == b.extrabulletPrefab; }, 1},
        {9, 0, none, 0},
        {10, 0, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tank " + std::to_string(c.tank));
        BootTank(c.tank, true);
        auto& b = bc();
        if (c.tank == 4) b.fireRate = 0.4f;  // as a skill left it: the ability must put that back
        const float rate = b.fireRate;
        EXPECT_TRUE(b.tutorialAbility->activeSelf());
        const int magic = b.magicSound->playCount();
        Press();
        EXPECT_FALSE(b.tutorialAbility->activeSelf());
        EXPECT_FALSE(Ready());
        EXPECT_EQ(b.abilityUses, 1);
        EXPECT_EQ(b.magicSound->playCount() - magic, c.magicPlays);
        if (c.lasts > 0) {
            Seconds(c.lasts - 0.2f);
            EXPECT_TRUE(c.inForce(b)) << "ended early";
            Seconds(0.4f);
            EXPECT_FALSE(c.inForce(b)) << "outlived its time";
        }
        EXPECT_FLOAT_EQ(b.fireRate, rate);
        EXPECT_EQ(BattleController::rikoshetChance, 5);
        EXPECT_EQ(b.activeBulletPrefab, b.bulletPrefab);
        EXPECT_FALSE(b.shieldOn);
        EXPECT_FALSE(b.flameThrower->activeSelf());
        Seconds(8.6f - c.lasts);
        EXPECT_TRUE(Ready());
    }
}

// 8.4 s in tenths of a second, summed in single precision, takes 85 steps; the faster ability skill's
// 5.4 s takes 55; no reload time at all frees the button at once.
TEST_F(Abilities, ReloadStepsFollowTheReloadTime) {
    struct Case {
        float rate;
        int steps;
    };
    for (const Case& c : {Case{8.4f, 85}, Case{5.4f, 55}}) {
        SCOPED_TRACE(c.rate);
        BootTank(2);
        bc().abilityFireRate = c.rate;
        EXPECT_EQ(ReloadSteps(), c.steps);
    }
    BootTank(2);
    bc().abilityFireRate = 0;
    Press();
    EXPECT_TRUE(Ready());
}

// The shield belongs to whoever raised it: a press while the skill's shield is up does nothing at all.
TEST_F(Abilities, ShieldPressWhileTheShieldIsUpDoesNothing) {
    BootTank(1, true);
    auto& b = bc();
    b.shield->SetActive(true);
    b.shieldOn = true;
    Press();
    EXPECT_TRUE(Ready());
    EXPECT_EQ(b.abilityUses, 0);
    EXPECT_FALSE(b.tutorialAbility->activeSelf()) << "the hint goes whatever the press did";
    b.shieldOn = false;  // the skill's time is over
    b.shield->SetActive(false);
    Press();
    EXPECT_TRUE(b.shieldOn);
    EXPECT_FALSE(Ready());
}

// With the faster reload, a second shoot-rate press lands while the first runs: it remembers the boosted
// 0.8 s, so once both have ended the reload stays 0.8 s.
TEST_F(Abilities, SecondShootRatePressRemembersTheBoostedReload) {
    BootTank(4);
    auto& b = bc();
    b.abilityFireRate = 5.4f;
    b.fireRate = 0.4f;
    Press();
    Seconds(5.6f);
    ASSERT_TRUE(Ready());
    Press();
    EXPECT_FLOAT_EQ(b.fireRate, 0.8f);
    Seconds(2.6f);  // the first ends at 8 s and puts back what it saw
    EXPECT_FLOAT_EQ(b.fireRate, 0.4f);
    Seconds(5.6f);  // the second ends at 13.6 s
    EXPECT_FLOAT_EQ(b.fireRate, 0.8f);
    Seconds(5);
    EXPECT_FLOAT_EQ(b.fireRate, 0.8f);
}

// The last tank fires both: fire shells for 8 s and ricochet armour for 5 s, and reloads once.
TEST_F(Abilities, LastTankFiresShellsAndArmourTogether) {
    BootTank(11);
    auto& b = bc();
    const int magic = b.magicSound->playCount();
    Press();
    EXPECT_EQ(b.magicSound->playCount() - magic, 2);
    EXPECT_EQ(b.abilityUses, 1);
    EXPECT_EQ(b.activeBulletPrefab, b.extrabulletPrefab);
    EXPECT_EQ(BattleController::rikoshetChance, 100);
    Seconds(5.2f);
    EXPECT_EQ(BattleController::rikoshetChance, 5);
    EXPECT_EQ(b.activeBulletPrefab, b.extrabulletPrefab);
    Seconds(3);
    EXPECT_EQ(b.activeBulletPrefab, b.bulletPrefab);
    EXPECT_FALSE(Ready());
    Seconds(0.4f);
    EXPECT_TRUE(Ready());
}

// The ground wave hits every enemy in view once, in order; the first dying from it leaves the list, and
// the others are still hit.
TEST_F(Abilities, GroundWaveHitsEveryEnemyInViewThoughTheListShrinks) {
    BootTank(9);
    auto& b = bc();
    eng::Vec3 me = tank().position();
    EnemyTankController* es[3] = {&Enemy({me.x + 30, 2, 0}, 1), &Enemy({me.x + 33, -2, 0}), &Enemy({me.x + 36, 0, 0})};
    b.enemyAttackList.clear();
    for (auto* e : es) b.AddEnemyToAttackList(&e->gameObject());
    const int quakes = b.earthQuakeSound->playCount();
    const int shakes = b.cameraShakeAnimator->triggerCount;
    Press();
    EXPECT_EQ(es[0]->gameObject().tag, "Dead");
    EXPECT_EQ(b.enemyAttackList.size(), 2u);
    for (int i = 1; i < 3; ++i) {
        EXPECT_LT(es[i]->hp, 1000000 - 119) << i;  // 240 - 120 at the least
        EXPECT_TRUE(es[i]->isBurning) << i;
    }
    EXPECT_EQ(b.earthQuakeSound->playCount() - quakes, 1);
    EXPECT_EQ(b.cameraShakeAnimator->triggerCount - shakes, 1);
    EXPECT_TRUE(b.hitWaveParticles->IsPlaying());
}

// A rifle burst is 20 rounds, each pd / 20 but at least 1, against the target.
TEST_F(Abilities, RifleBurstDealsTwentyRoundsOfAFifthOfPlayerDamage) {
    struct Case {
        int tank, pd, total;
    };
    for (const Case& c : {Case{0, 15, 20}, Case{6, 100, 100}}) {
        SCOPED_TRACE(c.pd);
        BootTank(c.tank);
        auto& b = bc();
        BattleController::playerDmg = c.pd;
        eng::Vec3 me = tank().position();
        EnemyTankController& e = Enemy({me.x + 7, me.y + 0.5f, 0});
        b.targetEnemy = &e.gameObject();
        const int hp = e.hp;
        Press();
        Seconds(2);
        EXPECT_FALSE(Named("RiffleBullet(Clone)").empty());
        Seconds(3);
        EXPECT_EQ(hp - e.hp, c.total);
        EXPECT_FALSE((c.tank == 0 ? b.riffleT34Particles : b.riffleM6Particles)->IsEmitting());
    }
}

// Without a target six meteors fall from 8 up, 2 to 8 ahead of the tank, toward x + 6 +- 5 at height 0.
TEST_F(Abilities, MeteorsWithoutTargetFallAheadOfTheTank) {
    BootTank(10);
    auto& b = bc();
    b.enemyAttackList.clear();
    b.targetEnemy.reset();
    const float x = tank().position().x;
    Press();
    std::set<eng::GameObject*> seen;
    for (int f = 0; f < 3 * kFps; ++f) {
        Step(1);
        for (eng::GameObject* m : Named("Meteor(Clone)")) {
            if (!seen.insert(m).second) continue;
            eng::Vec2 v = m->GetComponent<eng::RigidBody2D>()->velocity;
            eng::Vec3 p = m->position();
            EXPECT_NEAR(std::hypot(v.x, v.y), 10, 1e-3);
            EXPECT_NEAR(p.y, 8, 0.5f);
            EXPECT_GE(p.x, x + 2 - 0.2f);
            EXPECT_LE(p.x, x + 8 + 0.2f);
            ASSERT_LT(v.y, 0);
            float groundX = p.x + v.x * (0 - p.y) / v.y;  // where its line meets height 0
            EXPECT_GE(groundX, x + 1 - 1e-3);
            EXPECT_LE(groundX, x + 11 + 1e-3);
            EXPECT_EQ(m->tag, "Meteor");
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

// The aimed strikes: on the target when there is one, else 6 ahead at height 0 where they hurt nobody. A
// fireball that misses removes itself 4 s after it was fired.
TEST_F(Abilities, AimedAbilitiesStrikeTheTargetOrTheGroundAhead) {
    // Thunder.
    BootTank(2);
    auto& b = bc();
    b.enemyAttackList.clear();
    b.targetEnemy.reset();
    const float x = tank().position().x;
    Press();
    eng::Vec3 at = b.thunderAbilityParticles->gameObject().position();
    EXPECT_NEAR(at.x, x + 6, 1e-4);
    EXPECT_NEAR(at.y, 0, 1e-4);
    EXPECT_EQ(b.thunderSound->playCount(), 1);
    Seconds(9);
    EnemyTankController& e = Enemy({x + 9, 1, 0});
    b.targetEnemy = &e.gameObject();
    Press();
    EXPECT_NEAR(b.thunderAbilityParticles->gameObject().position().x, x + 9, 1e-4);
    EXPECT_GE(1000000 - e.hp, 68 - 34);
    EXPECT_LT(1000000 - e.hp, 68 + 34);

    // Fireball, without a target, then at one.
    BootTank(3);
    bc().enemyAttackList.clear();
    bc().targetEnemy.reset();
    bc().Invoke("UseAbility", 0);
    Step(2);
    auto balls = Named("FireBall(Clone)");
    ASSERT_EQ(balls.size(), 1u);
    eng::Ref<eng::GameObject> ball = balls[0];
    eng::Vec2 v = ball->GetComponent<eng::RigidBody2D>()->velocity;
    EXPECT_NEAR(std::hypot(v.x, v.y), 10, 1e-3);
    Seconds(3.8f);
    EXPECT_TRUE(ball);
    Seconds(0.4f);
    EXPECT_FALSE(ball) << "a miss goes after 4 s";
    Seconds(5);
    ASSERT_TRUE(Ready());
    const float x3 = tank().position().x;
    EnemyTankController& f = Enemy({x3 + 6, bc().abilityShootPos->position().y, 0});
    bc().targetEnemy = &f.gameObject();
    Press();
    Seconds(1.5f);
    EXPECT_GE(1000000 - f.hp, 50);  // R[pd - pd/2, pd + pd/2) with pd 100
    EXPECT_LT(1000000 - f.hp, 150);
    ASSERT_EQ(Named("FireBall(Clone)").size(), 1u);
    EXPECT_TRUE(Named("FireBall(Clone)")[0]->GetComponent<FireBall>()->burst());
}

// The run's report counts the presses that fired.
TEST_F(Abilities, BattleLogCountsAbilityUses) {
    BattleLog::Clear();
    BootTank(2);
    Press();
    Seconds(9);
    Press();
    bc().OpenfinishCanvas();
    ASSERT_EQ(BattleLog::Entries().size(), 1u);
    EXPECT_EQ(BattleLog::Entries()[0].abilityUses, 2);
    BattleLog::Clear();
}

}  // namespace
}  // namespace game::testing
