// The two-player level's numbers from the garage's "dmg" and "hp", and the rules that need no scene.
#include "coop/coop_rules.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game::coop {
namespace {

// Enemy damage and health are half of the stored dmg and hp, rounded down, so 15 gives 7 and 1
// gives 0. Without an hp key the enemy gets 60, not half of the player's fallback of 150.
TEST(CoopRules, StrengthFollowsTheGarageWithItsFallbacks) {
    struct Case {
        // Empty leaves the key unwritten, which differs from a stored 0: the last case keeps a
        // health of 0 instead of falling back to 150.
        std::optional<int> dmg, hp;
        int playerDmg, playerHp, enemyDmg, enemyHp, bulletDmg;
    };
    const Case cases[] = {
        {{}, {}, 15, 150, 7, 60, 10},                               // a new profile
        {15, 150, 15, 150, 7, 75, 10},                              // the garage's first step
        {30, 300, 30, 300, 15, 150, 20}, {{}, 1, 15, 1, 7, 0, 10},  // so little health that an enemy's full health is 0
        {1, 0, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        eng::ProfileStore store(":memory:");
        if (c.dmg) store.SetInt(keys::dmg, *c.dmg);
        if (c.hp) store.SetInt(keys::hp, *c.hp);
        SCOPED_TRACE(::testing::Message() << "dmg " << c.dmg.value_or(-1) << ", hp " << c.hp.value_or(-1));
        EXPECT_EQ(PlayerDmg(store), c.playerDmg);
        EXPECT_EQ(PlayerHp(store), c.playerHp);
        EXPECT_EQ(EnemyDmg(store), c.enemyDmg);
        EXPECT_EQ(EnemyHp(store), c.enemyHp);
        EXPECT_EQ(EnemyBulletDmg(store), c.bulletDmg);
    }
}

TEST(CoopRules, DamageRolls) {
    struct Case {
        const char* what;
        Range r;
        int lo, hi;  // both ends possible
    };
    const Case cases[] = {
        {"player shell, dmg 15", PlayerBulletRange(15), 10, 19},
        {"mine under a tank, dmg 15", MineRange(15), 10, 19},
        {"ram, dmg 15", RamRange(15), 2, 11},
        {"enemy shell, no keys", EnemyBulletRange(10), 7, 12},
        {"enemy body, damage 7", EnemyBodyRange(7), 1, 4},
        {"burn tick, damage 7", BurnTickRange(7), 1, 2},
    };
    eng::Random rnd(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.r.lo, c.lo);
        // The upper end is exclusive: a player shell at dmg 15 has lo 10 and hi 20 and rolls 10 to
        // 19.
        EXPECT_EQ(c.r.hi - 1, c.hi);
        int seenLo = 1 << 30, seenHi = -(1 << 30);
        // With at most ten values in a range, 400 rolls are practically certain to reach both
        // ends, and the fixed seed keeps the run repeatable.
        for (int i = 0; i < 400; ++i) {
            int v = c.r.Roll(rnd);
            seenLo = std::min(seenLo, v), seenHi = std::max(seenHi, v);
        }
        EXPECT_EQ(seenLo, c.lo);
        EXPECT_EQ(seenHi, c.hi);
    }
    // A range that comes out empty gives its lower end.
    eng::Random r2(3);
    EXPECT_EQ(BurnTickRange(2).Roll(r2), 0);
    EXPECT_EQ(PlayerBulletRange(2).Roll(r2), 2);
}

// A full health of 0 can happen, as with player health 1 above, and 0 / 0 would give NaN; the bar
// reads empty instead, as it does for negative health.
TEST(CoopRules, BarsNeverDivideByZero) {
    EXPECT_FLOAT_EQ(FillOf(30, 60), 0.5f);
    EXPECT_FLOAT_EQ(FillOf(-5, 60), 0);
    EXPECT_FLOAT_EQ(FillOf(0, 0), 0);
    EXPECT_FLOAT_EQ(FillOf(-3, 0), 0);
}

TEST(CoopRules, CameraSizeByShape) {
    struct Case {
        int w, h;
        float size;
    };
    // The switch lies at 5:3: 1000 x 600 is exactly that and gets 12, while one more pixel of
    // height gives 15.
    const Case cases[] = {{1920, 1080, 12}, {2520, 1080, 12}, {1440, 1080, 15}, {1000, 600, 12}, {1000, 601, 15}};
    for (const Case& c : cases) EXPECT_EQ(CameraSize(c.w, c.h), c.size) << c.w << "x" << c.h;
}

TEST(CoopRules, ChooserWrapsAndLocks) {
    EXPECT_EQ(WrapTank(-1), 5);
    EXPECT_EQ(WrapTank(6), 0);
    EXPECT_EQ(WrapTank(3), 3);
    for (int j = 0; j < kChooserTanks; ++j) {
        // Tank 0 is open even at garage 0; at garage 3 the tanks 0 to 3 are open and those above
        // stay locked.
        EXPECT_EQ(TankUnlocked(j, 0), j == 0) << j;
        EXPECT_EQ(TankUnlocked(j, 3), j <= 3) << j;
    }
}

}  // namespace
}  // namespace game::coop
