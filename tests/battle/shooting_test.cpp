#include <cmath>
#include <string>
#include <vector>

#include "battle/bullet.h"
#include "battle/enemy_tank.h"
#include "battle_fixture.h"

namespace game::testing {
namespace {

class Shooting : public BattleFixture {
protected:
    // A stand-in enemy: only its place and tag matter to the targeting.
    eng::GameObject* Dummy(eng::Vec3 at, const std::string& name = "Dummy") {
        eng::GameObject* o = engine->scene()->Create(name);
        o->tag = "Enemy";
        o->SetPosition(at);
        return o;
    }
    std::vector<eng::GameObject*> Shells(const std::string& tag = "PlayerBullet") {
        std::vector<eng::GameObject*> r;
        for (auto& o : engine->scene()->objects())
            if (!o->destroyed() && o->tag == tag && o->GetComponent<BulletController>()) r.push_back(o.get());
        return r;
    }
    static float AngleOf(eng::Vec2 v) { return std::atan2(v.y, v.x) * 57.29578f; }
    eng::Vec3 Spawn() { return bc().bulletBornPos->position(); }
    const eng::Template* EnemyShell() {
        return bc().enemysList.at(0)->GetComponent<EnemyTankController>()->bulletRbPrefab;
    }
};

TEST_F(Shooting, TargetsTheNearestInViewAndDropsWhatIsGoneOrDead) {
    Boot();
    auto& b = bc();
    eng::Vec3 me = tank().position();
    eng::GameObject* far = Dummy({me.x + 8, me.y, 0}, "Far");
    eng::GameObject* nearer = Dummy({me.x + 3, me.y + 4, 0}, "Near");  // 5 away
    eng::GameObject* tie = Dummy({me.x - 3, me.y - 4, 0}, "Tie");      // 5 away too, but listed later
    eng::GameObject* farthest = Dummy({me.x - 12, me.y, 0}, "Farthest");
    for (auto* e : {far, nearer, tie, farthest, nearer}) b.AddEnemyToAttackList(e);
    ASSERT_EQ(b.enemyAttackList.size(), 4u);  // no duplicates
    Step(33);                                 // the first pass comes half a second after the start
    EXPECT_EQ(b.targetEnemy.get(), nearer);
    // The spawn point is aimed at it, in the world, whichever way the tank faces.
    eng::Vec3 s = Spawn(), t = nearer->position();
    EXPECT_NEAR(AngleOf(b.bulletBornPos->Right()), std::atan2(t.y - s.y, t.x - s.x) * 57.29578f, 0.01f);
    EXPECT_TRUE(b.canShootPartcls->IsEmitting());  // loaded and a target in sight

    nearer->tag = "Dead";  // lingers as a wreck: still the target until a pass finds better
    EXPECT_EQ(b.targetEnemy.get(), nearer);
    Step(33);
    EXPECT_EQ(b.targetEnemy.get(), tie);
    EXPECT_EQ(b.enemyAttackList.size(), 3u);

    b.REmoveEnemyToAttackList(tie);  // out of view: forgotten at once
    EXPECT_FALSE(b.targetEnemy);
    engine->scene()->Destroy(far);
    Step(33);
    EXPECT_EQ(b.targetEnemy.get(), farthest);
    ASSERT_EQ(b.enemyAttackList.size(), 1u);

    b.REmoveEnemyToAttackList(farthest);
    Step(33);
    EXPECT_FALSE(b.targetEnemy);
    EXPECT_FALSE(b.canShootPartcls->IsEmitting());  // nothing left on screen
}

TEST_F(Shooting, NoTargetFiresRightAndTheButtonReloads) {
    struct Case {
        float fireRate;
        int fills;  // waits of a tenth of a second, each a step of the reload bar
    };
    const Case cases[] = {{1.4f, 14}, {0.8f, 8}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireRate);
        Boot();
        auto& b = bc();
        b.fireRate = c.fireRate;
        tank().SetEuler({tank().eulerAngles().x, 180, tank().eulerAngles().z});  // facing left does not matter without a target
        b.shootBtn->Click();                  // the button is bound to Shoot
        EXPECT_EQ(b.shootBtn->interactable, c.fireRate <= 0);
        // Frame by frame from the tap: the shot leaves after 0.35 s, the bar fills a step every 0.1 s.
        int fills = 0;
        float last = 0;
        double tapped = engine->time;
        for (int f = 1; !b.shootBtn->interactable || f <= 22; ++f) {
            ASSERT_LT(f, 200);
            Step(1);
            if (b.shootBtnFill->fillAmount != last && b.shootBtnFill->fillAmount > 0)
                ++fills, last = b.shootBtnFill->fillAmount;
            if (f == 19) {
                EXPECT_TRUE(Shells().empty()) << "the shot leaves after 0.35 s";
            }
            if (f != 22) continue;
            auto shells = Shells();
            ASSERT_EQ(shells.size(), 1u);
            eng::Vec2 v = shells[0]->GetComponent<eng::RigidBody2D>()->velocity;
            EXPECT_NEAR(v.x, 20, 1e-3);
            EXPECT_NEAR(v.y, 0, 1e-3);
            EXPECT_EQ(b.shootSound->playCount(), 1);
            EXPECT_EQ(b.shootAnimator->triggerCount, 1);
            EXPECT_FALSE(b.canShootPartcls->IsEmitting());
            if (c.fireRate <= 0) break;
        }
        EXPECT_TRUE(b.shootBtn->interactable);
        EXPECT_EQ(b.shootBtnFill->fillAmount, 0);
        // Each wait but the last shows its step; the last one's full bar gives way to the reset at once.
        EXPECT_EQ(fills, c.fills > 0 ? c.fills - 1 : 0);
        if (c.fills > 1) {
            EXPECT_NEAR(last, (c.fills - 1) * 0.1f / c.fireRate, 1e-4);
        }
        if (c.fireRate > 0) {
            EXPECT_GE(engine->time - tapped, c.fireRate - 0.02);
            EXPECT_LE(engine->time - tapped, c.fireRate + 0.25);
        }
    }
}

TEST_F(Shooting, TheSkillsSecondShellFollowsOnlyWithATarget) {
    for (bool target : {true, false}) {
        SCOPED_TRACE(target);
        Boot();
        auto& b = bc();
        b.addBullet = true;
        if (target) {
            b.AddEnemyToAttackList(Dummy(tank().position() + eng::Vec3{9, 1, 0}));
            Step(33);
            ASSERT_TRUE(b.targetEnemy);
        }
        b.Shoot();
        Step(22);
        EXPECT_EQ(Shells().size(), 1u);
        Step(20);
        EXPECT_EQ(Shells().size(), 1u) << "not before 0.4 s";
        Step(10);
        EXPECT_EQ(Shells().size(), target ? 2u : 1u);
    }
}

TEST_F(Shooting, ThreeShellsAtTheTargetAndAboveAndBelowIt) {
    Boot();
    auto& b = bc();
    b.bullet_3 = true;
    eng::GameObject* e = Dummy(tank().position() + eng::Vec3{10, 1, 0});
    b.AddEnemyToAttackList(e);
    Step(33);
    b.Shoot();
    Step(22);
    auto shells = Shells();
    ASSERT_EQ(shells.size(), 3u);
    eng::Vec3 s = Spawn(), t = e->position();
    float want[3];
    for (int i = 0; i < 3; ++i) {
        float dy = i == 0 ? 0 : (i == 1 ? 1.5f : -1.5f);
        want[i] = std::atan2(t.y - s.y + dy, t.x - s.x) * 57.29578f;
    }
    for (int i = 0; i < 3; ++i) {
        eng::Vec2 v = shells[static_cast<size_t>(i)]->GetComponent<eng::RigidBody2D>()->velocity;
        EXPECT_NEAR(v.Length(), 20, 1e-3);
        EXPECT_NEAR(AngleOf(v), want[i], 0.3f) << "shell " << i;  // the spawn moved a frame's drift at most
    }
}

TEST_F(Shooting, AShotAfterTheTankTurnedStillGoesWhereItWasAimed) {
    Boot();
    auto& b = bc();
    eng::GameObject* e = Dummy(tank().position() + eng::Vec3{10, 3, 0});
    b.AddEnemyToAttackList(e);
    Step(33);
    tank().SetEuler({tank().eulerAngles().x, 180, tank().eulerAngles().z});  // the player steers left just before the shot leaves
    b.MakeBullet();
    auto shells = Shells();
    ASSERT_EQ(shells.size(), 1u);
    eng::Vec2 v = shells[0]->GetComponent<eng::RigidBody2D>()->velocity;
    EXPECT_GT(v.x, 0);
    EXPECT_NEAR(AngleOf(v), b.aimAngle, 1e-3);
}

TEST_F(Shooting, EnemyShellsStopAtTheTankOrItsShieldUnlessTheyGlance) {
    struct Case {
        int rikoshet;
        bool shield;
        bool hurts, glances, stoppedByShield;
    };
    const Case cases[] = {
        {0, false, true, false, false},
        {0, true, false, false, true},
        {100, false, false, true, false},
        {100, true, false, true, false},  // a glancing shell passes the shield and whines off the hull
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rikoshet) + (c.shield ? " shield" : ""));
        Boot();
        auto& b = bc();
        BattleController::rikoshetChance = c.rikoshet;
        b.shield->SetActive(c.shield);
        b.shieldOn = c.shield;
        int hp = b.hp;
        eng::Vec3 p = tank().position();
        eng::GameObject* shell = engine->scene()->Instantiate(*EnemyShell(), {p.x + 3.5f, p.y, 0}, {0, 0, 180});
        eng::Ref<eng::GameObject> alive(shell);
        shell->GetComponent<eng::RigidBody2D>()->velocity = {-5, 0};
        auto* bullet = shell->GetComponent<BulletController>();
        EXPECT_EQ(bullet->missedBullet, c.glances);
        EXPECT_EQ(shell->tag, c.glances ? "Untagged" : "EnemyBullet");
        Step(60);
        ASSERT_TRUE(bullet->spent());
        EXPECT_EQ(b.hp < hp, c.hurts);
        EXPECT_EQ(bullet->rikoshetSound->playCount(), c.glances ? 1 : 0);
        EXPECT_EQ(bullet->hitSound->playCount(), c.glances ? 0 : 1);
        EXPECT_EQ(bullet->missedParticles->playCount, c.glances ? 1 : 0);
        // Stopped at the shield's edge, or at the hull.
        float stopX = shell->position().x - p.x;
        EXPECT_EQ(stopX > 1.65f, c.stoppedByShield) << stopX;
        EXPECT_FALSE(shell->GetComponent<eng::SpriteRenderer>()->enabled);
        Step(125);
        EXPECT_FALSE(alive) << "gone 2 s after the hit";
    }
}

TEST_F(Shooting, PlayerShellsIgnoreShieldsAndHitEnemies) {
    Boot();
    Step(1);  // the enemies set themselves up
    auto& b = bc();
    eng::GameObject* e = b.enemysList.at(0).get();
    auto* ec = e->GetComponent<EnemyTankController>();
    int enemyHp = ec->hp;
    eng::GameObject* shieldLike = engine->scene()->Create("OtherShield");
    shieldLike->tag = "Shield";
    shieldLike->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
    eng::Vec3 at = e->position();
    shieldLike->SetPosition({at.x - 3, at.y, 0});
    eng::GameObject* shell = engine->scene()->Instantiate(*b.bulletPrefab, {at.x - 5, at.y, 0});
    shell->GetComponent<eng::RigidBody2D>()->velocity = {20, 0};
    Step(25);
    auto* bullet = shell->GetComponent<BulletController>();
    EXPECT_TRUE(bullet->spent());
    EXPECT_GT(shell->position().x, at.x - 2.5f) << "went through the shield";
    EXPECT_LT(ec->hp, enemyHp);
}

}  // namespace
}  // namespace game::testing
