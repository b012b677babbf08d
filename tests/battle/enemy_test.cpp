/*
 * Checks enemy units from set-up to wreck: health and firing pattern by level, damage by
 * projectile, burning, delayed hits, shooting, loot, fire areas and the holders that pick a
 * variant. The fixture stores the level, boots a battle and creates units from its templates; a
 * unit needs two frames before it takes hits. Player damage, burn chance and shell effects are
 * static fields of BattleController shared by all units, so tests set them before the hits that
 * depend on them. Contacts are mostly handed over directly, while shots, burns and after-hits need
 * stepped frames, 60 to the second.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/enemy_holders.h"
#include "battle/enemy_tank.h"
#include "battle_fixture.h"
#include "platform/physics.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

// Out of the camera's view, so a unit placed here does not join the attack list or open fire, and
// the player's tank is not near enough to interfere.
constexpr eng::Vec3 kFarAway{300, 0, 0};

class Enemies : public BattleFixture {
protected:
    // The level has to be stored before Boot, because a battle reads it once. The fixed seed makes
    // the random draws repeat from run to run.
    void BootAt(int level, uint64_t seed = 1) {
        store.SetInt(keys::choosenLevel, level);
        Boot(1920, 1080, seed);
        bc().hp = bc().startHp = 100000;  // the tank outlives any test
    }
    // Forest set: a plain tank, a tower with a howitzer, the boss; none of them armed by their template.
    const eng::Template& Plain() { return *bc().activeEnemyPrefabs[0]; }
    const eng::Template& Tower() { return *bc().activeTowerPrefabs[0]; }
    const eng::Template& Boss() { return *bc().activeBossPrefabs; }

    // The unit is returned before its set-up has run. That is the moment to test early hits or to
    // set fields that the set-up reads; for a unit ready to fight use Spawn.
    EnemyTankController& Make(const eng::Template& t, eng::Vec3 at = kFarAway) {
        return *engine->scene()->Instantiate(t, at)->GetComponent<EnemyTankController>();
    }
    EnemyTankController& Spawn(const eng::Template& t, eng::Vec3 at = kFarAway) {
        EnemyTankController& e = Make(t, at);
        Step(2);  // joins the scene at the end of one frame, starts in the next
        return e;
    }
    // A spot in the middle of the camera's view.
    eng::Vec3 InView() {
        eng::Vec3 c = engine->scene()->Find("Main Camera")->position();
        return {c.x + 5, 1.5f, 0};
    }
    // Hands the unit a contact with a fresh object of this tag and name; returns the health it lost.
    int Touch(EnemyTankController& e, const std::string& tag, const std::string& name = "Shell") {
        eng::GameObject* o = engine->scene()->Create(name);
        o->tag = tag;
        return Touch(e, o);
    }
    // Only the health lost during the call is returned. Burn ticks and after-hits come in later
    // frames and have to be measured by stepping.
    int Touch(EnemyTankController& e, eng::GameObject* o) {
        int before = e.hp;
        e.OnTriggerEnter({eng::Ref<eng::GameObject>(o), o->tag, {}});
        return before - e.hp;
    }
    int Alive(const std::string& name) {
        int n = 0;
        for (auto& o : engine->scene()->objects())
            if (o->name == name && !o->destroyed()) ++n;
        return n;
    }
    // A copy bears its template's name plus "(Clone)", so templates of the same name would be
    // counted together.
    int Clones(const eng::Template* t) { return Alive(t->name + "(Clone)"); }
    bool Listed(const EnemyTankController& e) {
        auto& l = bc().enemyAttackList;
        return std::any_of(l.begin(), l.end(), [&](const auto& r) { return r == &e.gameObject(); });
    }
};

TEST_F(Enemies, StrengthFollowsTheChosenLevel) {
    struct Case {
        int level, hp, bossHp;
        float bulletSpeed, pauseMin;
    };
    // At levels 1, 2 and 10 the boss has three times the health of a plain tank, at level 0 the
    // same 100. Levels 0 and 1 also share the slower shells and the shorter pause.
    const Case cases[] = {
        {0, 100, 100, 8, 1.0f}, {1, 100, 300, 8, 1.0f}, {2, 200, 600, 10, 1.2f}, {10, 600, 1800, 10, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        BootAt(c.level);
        EnemyTankController& e = Spawn(Plain());
        EnemyTankController& b = Spawn(Boss());
        EXPECT_EQ(e.hp, c.hp);
        EXPECT_EQ(e.startHp, c.hp);
        EXPECT_EQ(b.hp, c.bossHp);
        EXPECT_EQ(b.startHp, c.bossHp);
        EXPECT_FLOAT_EQ(e.bulletSpeed, c.bulletSpeed);
        if (e.shootRateMax == 3.0f) {  // else the pattern set it
            EXPECT_FLOAT_EQ(e.shootRateMin, c.pauseMin);
        }
    }
}

// The level is read once per battle, not by every enemy: the next battle of the same run reads it afresh.
TEST_F(Enemies, NextBattleReadsTheLevelAgain) {
    BootAt(2);
    EXPECT_EQ(Spawn(Plain()).hp, 200);
    store.SetInt(keys::choosenLevel, 10);
    // Enters the scene again within the same run instead of booting, so a level kept from the
    // first battle would show up as 200 health.
    Enter("Battle");
    bc().hp = bc().startHp = 100000;
    EXPECT_EQ(Spawn(Plain()).hp, 600);
}

TEST_F(Enemies, HitsBeforeSetUpAreIgnored) {
    BootAt(2);
    EnemyTankController& e = Make(Plain());
    e.Hitted(30);
    e.StartBurn();
    EXPECT_EQ(Touch(e, "PlayerBullet"), 0);
    EXPECT_FALSE(e.isBurning);
    EXPECT_EQ(Alive("HitText(Clone)"), 0);
    // Now the set-up runs. Full health shows that the early hits were dropped and not kept for
    // later.
    Step(2);
    EXPECT_EQ(e.hp, 200);
}

// Every unit's draw lands on a row of its table, and every row turns up.
TEST_F(Enemies, PatternDrawsFollowTheirTables) {
    struct Row {
        bool flame, multi, howitzer;
        int rate;
        float pauseMin, pauseMax;
        // The comparison is exact for the floats too, so the rows have to spell the pauses just as
        // the unit receives them; a value reached by rounding would match no row.
        bool operator==(const Row&) const = default;
    };
    struct Case {
        const char* name;
        int level;
        bool boss;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        {"ordinary, level 0: no draw", 0, false, {{false, false, false, 4, 1.0f, 3.0f}}},
        {"ordinary, level 3",
         3,
         false,
         {{true, false, false, 4, 1.2f, 3.0f},
          {false, true, false, 4, 1.2f, 3.0f},
          {false, false, false, 4, 1.2f, 1.4f},
          {false, false, true, 4, 1.2f, 3.0f},
          {false, false, false, 4, 1.2f, 3.0f}}},
        {"boss, level 0",
         0,
         true,
         {{true, false, false, 4, 1.2f, 1.8f}, {true, true, false, 4, 2.5f, 3.4f}, {true, false, true, 5, 1.0f, 3.0f}}},
        {"boss, level 2",
         2,
         true,
         {{true, false, false, 4, 1.2f, 1.8f}, {true, true, false, 4, 2.5f, 3.4f}, {true, false, true, 5, 1.2f, 3.0f}}},
        {"boss, level 7",
         7,
         true,
         {{true, false, false, 4, 0.8f, 1.4f},
          {false, true, false, 4, 1.5f, 2.4f},
          {false, false, true, 3, 1.2f, 3.0f},
          {true, true, true, 5, 1.5f, 2.4f},
          {false, false, false, 4, 1.2f, 3.0f},
          {true, false, true, 5, 1.2f, 2.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootAt(c.level);
        std::vector<EnemyTankController*> units;
        // The units are created together and set up in the same frames, each with its own draw.
        // With 120 of them and a fixed seed, every row of the longest table, six, is expected to
        // turn up.
        for (int i = 0; i < 120; ++i) units.push_back(&Make(c.boss ? Boss() : Plain()));
        Step(2);
        std::set<size_t> seen;
        for (EnemyTankController* e : units) {
            // The order follows the fields of Row. Where a pattern leaves the pause alone, the
            // level's own value stays: the third boss row starts at 1.0 on level 0 and at 1.2 on
            // level 2.
            Row got{e->flameMaker, e->multiShoot, e->gaubiza, e->gaubizaRateOfFire, e->shootRateMin, e->shootRateMax};
            auto it = std::find(c.rows.begin(), c.rows.end(), got);
            ASSERT_NE(it, c.rows.end()) << got.flame << got.multi << got.howitzer << " " << got.rate << " "
                                        << got.pauseMin << ".." << got.pauseMax;
            seen.insert(static_cast<size_t>(it - c.rows.begin()));
            EXPECT_EQ(e->flameThrower->activeSelf(), e->flameMaker);
        }
        EXPECT_EQ(seen.size(), c.rows.size());
    }
}

TEST_F(Enemies, DamageByProjectileKind) {
    struct Case {
        const char* tag;
        const char* name;
        int pd, lo, hi;
    };
    // Rolls run from pd - pd / 2 up to, but not including, pd + pd / 2: 50 to 149 for 100, and
    // exactly 1 for 1, as 1 / 2 is 0. The extra bullet adds half a roll, 25 to 74, to the full
    // 100. Riffle takes a twentieth of pd and obstacles a tenth, both without a roll.
    const Case cases[] = {
        {"PlayerBullet", "Bullet(Clone)", 100, 50, 149},
        {"PlayerBullet", "Bullet(Clone)", 1, 1, 1},
        {"PlayerBullet", "ExtraBullet(Clone)", 100, 125, 174},  // pd + d/2
        {"FireBall", "FireBall(Clone)", 100, 50, 149},
        {"Meteor", "Meteor(Clone)", 100, 46, 53},
        {"Riffle", "RiffleBullet(Clone)", 20, 1, 1},
        {"Riffle", "RiffleBullet(Clone)", 40, 2, 2},
        {"Riffle", "RiffleBullet(Clone)", 100, 5, 5},
        {"Envi", "Envi(Clone)", 100, 10, 10},
        {"DmgZone", "Flame", 100, 0, 0},
        {"EnemyBullet", "EnemyBullet(Clone)", 100, 0, 0},
    };
    BootAt(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " pd " + std::to_string(c.pd));
        BattleController::playerDmg = c.pd;
        // With no chance of a burn from ordinary hits, a burning unit must have been lit by the
        // projectile itself.
        BattleController::bulletBurbChance = 0;
        for (int k = 0; k < 20; ++k) {
            // A new unit for each hit: its 200 health at level 2 outlasts the largest hit of 174,
            // and no earlier burn or remembered projectile can spoil the result.
            EnemyTankController& e = Spawn(Plain());
            eng::GameObject* o = engine->scene()->Create(c.name);
            o->tag = c.tag;
            int lost = Touch(e, o);
            EXPECT_GE(lost, c.lo);
            EXPECT_LE(lost, c.hi);
            bool burns = std::string(c.tag) == "DmgZone" || std::string(c.name) == "ExtraBullet(Clone)";
            EXPECT_EQ(e.isBurning, burns);
            Step(1);
            EXPECT_EQ(Alive("Envi(Clone)"), 0);  // a crushed obstacle is gone, a projectile is its own business
            // The obstacle was already destroyed during the step, so its pointer must not be used
            // again. The other objects are still there and are removed by hand.
            if (std::string(c.tag) != "Envi") engine->scene()->Destroy(o);
        }
    }
}

TEST_F(Enemies, EachProjectileCountsOnce) {
    BootAt(2);
    // A damage of 1 leaves no room for the roll, so every shell that counts takes exactly 1.
    BattleController::playerDmg = 1;
    BattleController::bulletBurbChance = 0;
    EnemyTankController& e = Spawn(Plain());
    eng::GameObject* a = engine->scene()->Create("Bullet(Clone)");
    eng::GameObject* b = engine->scene()->Create("Bullet(Clone)");
    a->tag = b->tag = "PlayerBullet";
    EXPECT_EQ(Touch(e, a), 1);
    EXPECT_EQ(Touch(e, a), 0);  // still touching, or touching again
    EXPECT_EQ(Touch(e, b), 1);
    // The unit remembers only the latest projectile: b has replaced a, so a counts again. The
    // obstacle below does not replace a, which is why the last touch takes nothing.
    EXPECT_EQ(Touch(e, a), 1);       // another shell came in between
    EXPECT_EQ(Touch(e, "Envi"), 0);  // pd / 10 of 1: obstacles never count as projectiles
    EXPECT_EQ(Touch(e, a), 0);
}

// Three shells land in one physics step on a unit with 1 health left: one kill, one loot drop.
TEST_F(Enemies, SeveralHitsInOneStepKillOnce) {
    BootAt(2);
    BattleController::playerDmg = 100;
    BattleController::bulletBurbChance = 0;
    EnemyTankController& e = Spawn(Plain());
    e.hp = 1;
    int kills = bc().enemyKilledCount;
    // Placed right on the unit, so that physics reports the three contacts in one step. The first
    // kills, and the others meet a unit that is already dead.
    for (int i = 0; i < 3; ++i) engine->scene()->Instantiate(*bc().bulletPrefab, kFarAway);
    Step(3);
    EXPECT_EQ(e.gameObject().tag, "Dead");
    EXPECT_EQ(bc().enemyKilledCount, kills + 1);
    EXPECT_EQ(Clones(e.energyPrefab), 1);
    EXPECT_FALSE(e.animator->gameObject().activeSelf());
    EXPECT_FALSE(e.hpFill->gameObject().parent()->activeSelf());
    EXPECT_GE(e.tankDestroyParticles->playCount, 1);
    EXPECT_EQ(e.explosionSound->playCount(), 1);
    for (auto& c : e.gameObject().components())
        if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get())) {
            EXPECT_FALSE(box->enabled);
        }
    // The wreck takes nothing more, from any side.
    int hp = e.hp;
    e.Hitted(50);
    e.ThunderHitted();
    e.EarthQuakeHitted();
    e.TaranHitted(40);
    e.Poisoned();
    EXPECT_EQ(Touch(e, "FireBall"), 0);
    // One second, longer than the half-second delay of Poisoned, so a late hit on the wreck would
    // have landed by now.
    Step(60);
    EXPECT_EQ(e.hp, hp);
    EXPECT_FALSE(e.isBurning);
    EXPECT_EQ(bc().enemyKilledCount, kills + 1);
    EXPECT_EQ(Clones(e.energyPrefab), 1);
    Step(200);  // gone 4 s after its death
    EXPECT_EQ(Alive("Enemy_forest_0(Clone)"), 0);
}

TEST_F(Enemies, BurnsSixTicksThenCanBurnAgain) {
    BootAt(2);
    // The ticks of 10 to 29 lie around 20, a sixth of the damage.
    BattleController::playerDmg = 120;  // ticks of 10 to 29
    BattleController::bulletBurbChance = 0;
    EnemyTankController& e = Spawn(Plain());
    e.hp = e.startHp = 100000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("burn " + std::to_string(round + 1));
        e.StartBurn();
        EXPECT_TRUE(e.isBurning);
        EXPECT_TRUE(e.burnParicles->IsEmitting());
        int ticks = 0, last = e.hp;
        // 380 frames are a little over six seconds, room for six ticks one second apart. The
        // second round shows that the end of a burn clears the flag and lets a new one start.
        for (int f = 0; f < 380; ++f) {
            Step(1);
            if (f == 120) e.StartBurn();  // lost: the burn is not lengthened
            if (e.hp == last) continue;
            ++ticks;
            EXPECT_GE(last - e.hp, 10);
            EXPECT_LE(last - e.hp, 29);
            last = e.hp;
            // The flag is checked at each loss: it must hold through the fifth tick and fall
            // together with the sixth, not a second later.
            EXPECT_EQ(e.isBurning, ticks < 6);
        }
        EXPECT_EQ(ticks, 6);
        EXPECT_FALSE(e.isBurning);
        EXPECT_FALSE(e.burnParicles->IsEmitting());
    }
    // The burn chance: never at 0 %, at the first hit at 100 %.
    EnemyTankController& f = Spawn(Plain());
    for (int i = 0; i < 30; ++i) f.Hitted(1);
    EXPECT_FALSE(f.isBurning);
    BattleController::bulletBurbChance = 100;
    f.Hitted(1);
    EXPECT_TRUE(f.isBurning);
}

TEST_F(Enemies, DelayedHitsLandHalfASecondLater) {
    // Level 10 gives 600 health. The worst case is a shell of 149 and two after-hits of (149 + 74
    // - 1) / 2 = 111 each, 371 in all, so the unit survives and nothing is cut short by its death.
    BootAt(10);
    BattleController::playerDmg = 100;
    BattleController::bulletBurbChance = 0;
    struct Case {
        const char* name;
        bool electric, fire;
    };
    const Case cases[] = {{"electric", true, false}, {"fire", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleController::electricBullet = c.electric;
        BattleController::fireBullet = c.fire;
        EnemyTankController& e = Spawn(Plain());
        int zaps = e.electricDMGParticles->playCount, sparks = e.hittedParticles->playCount;
        int d = Touch(e, "PlayerBullet");
        int afterShell = e.hp;
        Step(24);  // 0.4 s
        EXPECT_EQ(e.hp, afterShell);
        // Together 36 frames, or 0.6 seconds, so the half-second mark lies between the two checks.
        Step(12);
        int extra = afterShell - e.hp;
        int n = (c.electric ? 1 : 0) + (c.fire ? 1 : 0);
        // Each after-hit is R[d - d/2, d + d/2) / 2.
        EXPECT_GE(extra, n * ((d - d / 2) / 2));
        EXPECT_LE(extra, n * ((d + d / 2 - 1) / 2));
        EXPECT_EQ(e.electricDMGParticles->playCount - zaps, c.electric ? 1 : 0);
        EXPECT_EQ(e.hittedParticles->playCount - sparks, c.fire ? 1 : 0);
    }
    // Poisoned: a whole roll half a second later.
    BattleController::electricBullet = BattleController::fireBullet = false;
    EnemyTankController& p = Spawn(Plain());
    p.Poisoned();
    Step(24);
    EXPECT_EQ(p.hp, 600);
    Step(12);
    EXPECT_GE(600 - p.hp, 50);
    EXPECT_LE(600 - p.hp, 149);
    // A death first: the pending after-hit is lost with the unit's routines.
    BattleController::electricBullet = true;
    EnemyTankController& k = Spawn(Plain());
    int zaps = k.electricDMGParticles->playCount;
    Touch(k, "PlayerBullet");
    // Killed within the half second. The shell's own hit has landed, but the electric one is still
    // waiting and must not play its particles.
    k.Hitted(k.hp);
    Step(40);
    EXPECT_EQ(k.electricDMGParticles->playCount, zaps);
}

TEST_F(Enemies, SpecialHits) {
    BootAt(10);
    BattleController::playerDmg = 100;
    BattleController::bulletBurbChance = 0;
    struct Case {
        const char* name;
        void (EnemyTankController::*hit)();
        int lo, hi;
        bool burns;
    };
    // The virus takes half a roll, 25 to 74, where the other two take a whole one. Earthquake and
    // virus also set fire to the unit, although the burn chance is 0.
    const Case cases[] = {{"thunder", &EnemyTankController::ThunderHitted, 50, 149, false},
                          {"earthquake", &EnemyTankController::EarthQuakeHitted, 50, 149, true},
                          {"virus", &EnemyTankController::VirusHitted, 25, 74, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTankController& e = Spawn(Plain());
        (e.*c.hit)();
        EXPECT_GE(600 - e.hp, c.lo);
        EXPECT_LE(600 - e.hp, c.hi);
        EXPECT_EQ(e.isBurning, c.burns);
    }
    EnemyTankController& r = Spawn(Plain());
    // The ram's amount is taken as given, without a roll: 600 - 77 - 23 leaves exactly 500.
    r.TaranHitted(77);
    EXPECT_EQ(r.hp, 600 - 77);
    EXPECT_TRUE(r.CallByName("TaranHitted", 23));  // scene objects reach it by name
    EXPECT_EQ(r.hp, 500);
}

TEST_F(Enemies, HealthBarDrainsFromItsLeftEnd) {
    BootAt(2);
    BattleController::bulletBurbChance = 0;
    EnemyTankController& e = Spawn(Plain());
    auto leftEdge = [&] {
        eng::GameObject& f = e.hpFill->gameObject();
        // The position is the middle of the bar, so half its scaled width is taken off to find the
        // left end. Scaling alone would shrink both ends; the bar must also move left to keep this
        // value.
        return f.position().x - e.hpFill->WorldSizeOf().x * 0.5f * f.localScale().x;
    };
    float left = leftEdge();
    e.Hitted(50);
    // 150 of 200 health left is a scale of 0.75; the next hit takes the remaining 150 and the bar
    // shrinks to nothing.
    EXPECT_FLOAT_EQ(e.hpFill->gameObject().localScale().x, 0.75f);
    EXPECT_NEAR(leftEdge(), left, 1e-4f);
    e.Hitted(150);
    EXPECT_FLOAT_EQ(e.hpFill->gameObject().localScale().x, 0.0f);
}

// In view: on the attack list and firing; out of view: off the list, still firing; back: once more on the
// list, with the same single routine; dead: off the list for good.
TEST_F(Enemies, FirstSightStartsShootingOnce) {
    // At level 0 a plain unit draws no pattern, so it has no howitzer and one shooting routine is
    // the right number below.
    BootAt(0);
    EnemyTankController& e = Spawn(Plain(), InView());
    Step(1);
    EXPECT_TRUE(Listed(e));
    EXPECT_TRUE(e.isShooting);
    EXPECT_EQ(e.RunningRoutines(), 1);
    e.gameObject().SetPosition(kFarAway);
    Step(2);
    EXPECT_FALSE(Listed(e));
    int shots = e.shootSound->playCount();
    // Four seconds are longer than the longest pause of 3, so at least one more shot has to fall.
    Step(4 * 60);
    EXPECT_GT(e.shootSound->playCount(), shots);  // out of view, still in the fight
    e.gameObject().SetPosition(InView());
    Step(2);
    EXPECT_TRUE(Listed(e));
    // Coming back into view must not start a second routine, or the unit would fire twice as
    // often.
    EXPECT_EQ(e.RunningRoutines(), 1);
    e.Hitted(e.hp);
    EXPECT_FALSE(Listed(e));
    Step(2);
    EXPECT_FALSE(Listed(e));
    EXPECT_EQ(e.RunningRoutines(), 0);
    // A boss announces itself when first seen, and only then.
    EnemyTankController& b = Spawn(Boss(), InView());
    Step(1);
    EXPECT_EQ(b.bossSound->playCount(), 1);
    b.gameObject().SetPosition(kFarAway);
    Step(2);
    b.gameObject().SetPosition(InView());
    Step(2);
    EXPECT_EQ(b.bossSound->playCount(), 1);
}

// The tank is destroyed and continues for gems: meanwhile no volley and no strike, afterwards both again,
// from the same two routines.
TEST_F(Enemies, HoldFireWhileThePlayerIsDownAndFightOnAfterAContinue) {
    BootAt(0);
    EnemyTankController& e = Spawn(Tower(), InView());
    ASSERT_TRUE(e.gaubiza);
    // A strike vanishes after a while, so the scene is searched after every frame and the set
    // counts each one once. The pointers serve only as keys and are not followed later.
    std::set<const eng::GameObject*> strikes;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(1);
            for (auto& o : engine->scene()->objects())
                if (o->name == "GaubizaStrike(Clone)") strikes.insert(o.get());
        }
    };
    run(6 * 60);
    EXPECT_GT(e.shootSound->playCount(), 0);
    EXPECT_GT(strikes.size(), 0u);
    bc().Hitted(bc().hp);
    ASSERT_EQ(tank().tag, "Dead");
    run(30);  // a volley aimed just before stays in the barrel
    int shots = e.shootSound->playCount();
    size_t struck = strikes.size();
    run(7 * 60);  // within the continue countdown
    EXPECT_EQ(e.shootSound->playCount(), shots);
    EXPECT_EQ(strikes.size(), struck);
    // The routines are still running and merely hold their fire. Had they ended, nothing would
    // start them again after the continue.
    EXPECT_EQ(e.RunningRoutines(), 2);
    store.SetInt(keys::gems, 100);
    bc().UseGemsToContinue();
    ASSERT_EQ(tank().tag, "Player");
    run(6 * 60);
    EXPECT_GT(e.shootSound->playCount(), shots);
    EXPECT_GT(strikes.size(), struck);
    EXPECT_EQ(e.RunningRoutines(), 2);
}

// A volley flies at the tank: one shell, or three with multiShoot, aimed at it and 2 units above and below.
TEST_F(Enemies, VolleysFlyAtTheTank) {
    BootAt(2);
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "three shells" : "one shell");
        EnemyTankController& e = Spawn(Plain(), InView());
        // Written after Spawn, because the set-up can choose a pattern and overwrite these fields.
        // Equal ends fix the pause at half a second.
        e.multiShoot = multi;
        e.shootRateMin = e.shootRateMax = 0.5f;
        // Shells left over from the earlier unit would be taken for this one's volley.
        for (auto& o : engine->scene()->objects())
            if (o->name == "EnemyBullet(Clone)") engine->scene()->Destroy(o.get());
        std::vector<eng::GameObject*> shells;
        // Stops at the first frame that has shells, which catches the whole volley while it is
        // fresh. The limit of four seconds keeps a unit that does not fire from looping forever.
        for (int f = 0; f < 4 * 60 && shells.empty(); ++f) {
            Step(1);
            for (auto& o : engine->scene()->objects())
                if (o->name == "EnemyBullet(Clone)" && !o->destroyed()) shells.push_back(o.get());
        }
        ASSERT_EQ(shells.size(), multi ? 3u : 1u);
        eng::Vec3 t = tank().position();
        std::vector<float> aims;
        for (auto* s : shells) {
            auto* rb = s->GetComponent<eng::RigidBody2D>();
            EXPECT_NEAR(rb->velocity.Length(), e.bulletSpeed, 1e-3f);
            EXPECT_LT(rb->velocity.x, 0);  // the tank is to the left
            eng::Vec3 p = s->position();
            // Where the shell crosses the tank's x.
            aims.push_back(p.y + rb->velocity.y * (t.x - p.x) / rb->velocity.x);
        }
        std::sort(aims.begin(), aims.end());
        std::vector<float> want = multi ? std::vector<float>{t.y - 2, t.y, t.y + 2} : std::vector<float>{t.y};
        // Sorting has put the aims in order from low to high, like the wanted ones. The tolerance
        // leaves room for the tank's movement since the shot.
        for (size_t i = 0; i < aims.size(); ++i) EXPECT_NEAR(aims[i], want[i], 0.35f);
        e.Hitted(e.hp);
    }
}

TEST_F(Enemies, LootFollowsTheDropRules) {
    BootAt(2);
    BattleController::bulletBurbChance = 0;
    EnemyTankController& boss = Spawn(Boss());
    boss.Hitted(boss.hp);
    EXPECT_EQ(Clones(boss.energyPrefab), 1);
    EXPECT_EQ(Clones(boss.healDropPrefab), 3);
    EXPECT_EQ(Clones(boss.coinPrefab), 4);
    EXPECT_EQ(Clones(boss.gemsPrefab), 1);
    EXPECT_EQ(Clones(boss.partsPrefab), 2);
    // The boss's wreck is removed 4 seconds after its death, so this wait sees it gone before the
    // counting begins.
    Step(4 * 60 + 10);

    struct Case {
        const char* name;
        bool drop, lowHealth;
    };
    const Case cases[] = {{"plain", false, false}, {"skill Drop", true, false}, {"player below half", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loot is counted over the whole scene, so what earlier kills dropped has to be cleared
        // first, and the next step lets it disappear.
        for (auto& o : engine->scene()->objects())
            if (o->tag == "Coin") engine->scene()->Destroy(o.get());
        Step(1);
        BattleController::drop = c.drop;
        // Half of 100000 is 50000: exactly half does not count as low, 49999 does.
        bc().hp = c.lowHealth ? bc().startHp / 2 - 1 : bc().startHp / 2;
        const int kills = 60;
        const eng::Template* energy = nullptr;
        const eng::Template *heal = nullptr, *coin = nullptr, *gems = nullptr, *parts = nullptr;
        for (int i = 0; i < kills; ++i) {
            EnemyTankController& e = Spawn(Plain(), {300.0f + 10.0f * static_cast<float>(i), 0, 0});
            e.Hitted(e.hp);
            energy = e.energyPrefab, heal = e.healDropPrefab, coin = e.coinPrefab, gems = e.gemsPrefab;
            parts = e.partsPrefab;
        }
        EXPECT_EQ(Clones(energy), kills);
        // Energy is certain for each kill, while gems, parts and heals are left to chance and get
        // wide bounds. With 60 kills at most 15 gems may fall, and fewer than 30 parts.
        EXPECT_LE(Clones(gems), kills / 4);
        EXPECT_GT(Clones(parts), 0);
        EXPECT_LT(Clones(parts), kills / 2);
        if (c.drop) {
            // Some kills, but not all, give a second coin with the skill on, so the sum lies
            // strictly between 60 and 120.
            EXPECT_GT(Clones(coin), kills);
            EXPECT_LT(Clones(coin), 2 * kills);
        } else {
            EXPECT_EQ(Clones(coin), kills);
        }
        if (c.lowHealth) {
            EXPECT_GT(Clones(heal), 0);
            EXPECT_LT(Clones(heal), kills);
        } else {
            EXPECT_EQ(Clones(heal), 0);
        }
    }
}

// The howitzer strike and the flame jet both set the tank burning; the strike only after its warning.
TEST_F(Enemies, FireAreasSetTheTankBurning) {
    BootAt(2);
    auto& templates = Spawn(Tower());
    eng::Vec3 at = tank().position();
    eng::GameObject* strike = engine->scene()->Instantiate(*templates.gaubizaPrefab, at);
    auto* g = strike->GetComponent<GaubizaController>();
    // Half a second in, only the marker shows. At 75 frames, 1.25 seconds, the area has replaced
    // it and lit the tank.
    Step(30);
    EXPECT_TRUE(g->marker->activeSelf());
    EXPECT_FALSE(g->strikeArea->activeSelf());
    EXPECT_FALSE(bc().isBurning);
    Step(45);
    EXPECT_EQ(g->strikeArea->tag, "DmgZone");
    EXPECT_FALSE(g->marker->activeSelf());
    EXPECT_TRUE(bc().isBurning);
    EXPECT_GE(g->blastParticles->playCount, 1);
    Step(4 * 60);
    EXPECT_EQ(Alive("GaubizaStrike(Clone)"), 0);

    // A new battle, because the tank is already burning from the strike and the flame jet could
    // not be told apart from it.
    BootAt(2);
    bc().fireShield = false;
    EnemyTankController& e = Make(Plain(), {tank().position().x + 4.5f, tank().position().y, 0});
    e.flameMaker = true;  // before its set-up: as a template or a draw would
    Step(3);
    EXPECT_TRUE(e.flameThrower->activeSelf());
    EXPECT_EQ(e.flameThrower->tag, "DmgZone");
    EXPECT_TRUE(bc().isBurning);
}

TEST_F(Enemies, HoldersChooseTheirVariants) {
    BootAt(0);
    eng::Scene& s = *engine->scene();
    auto holder = [&](int children, bool tower, bool coop = false) {
        eng::GameObject* h = s.Create("Holder");
        // The variants start switched off, so those found active later were chosen by the holder.
        // They are created before the component is added, ready for it to choose from.
        for (int i = 0; i < children; ++i) s.Create("Variant" + std::to_string(i), h)->SetActive(false);
        if (tower) h->AddComponent<EnemyTowerHolder>();
        else h->AddComponent<EnemyTankHolder>()->cooperative = coop;
        return h;
    };
    auto active = [](eng::GameObject* h) {
        std::vector<eng::GameObject*> on;
        for (auto* c : h->children())
            if (c->activeSelf()) on.push_back(c);
        return on;
    };
    std::vector<eng::GameObject*> single, one, coop;
    for (int i = 0; i < 20; ++i) {
        single.push_back(holder(3, false));
        one.push_back(holder(1, false, true));
        coop.push_back(holder(3, false, true));
    }
    const int stage1 = 1, stage9 = 9;
    struct TowerCase {
        const int* stage;
        int shown;
    };
    const TowerCase towerCases[] = {{nullptr, 0}, {&stage1, 1}, {&stage9, 0}};
    std::vector<eng::GameObject*> towers;
    for (const TowerCase& c : towerCases) {
        // The static holds only a pointer to a local of this test. It must be cleared before the
        // test ends, or later holders would read a variable that is gone.
        EnemyTowerHolder::stage = c.stage;
        towers.push_back(holder(4, true));
        // Stepping inside the loop lets each tower holder choose while its own stage value is set.
        // The first pass also sets up the tank holders created above.
        Step(2);
    }
    EnemyTowerHolder::stage = nullptr;
    for (auto* h : single) EXPECT_EQ(active(h).size(), 1u);
    // Cooperative with one variant: all three draws coincide and the last place, 5 below, stands.
    for (auto* h : one) {
        ASSERT_EQ(active(h).size(), 1u);
        EXPECT_EQ(h->GetChild(0)->localPosition().y, -5);
    }
    std::set<size_t> counts;
    for (auto* h : coop) {
        auto on = active(h);
        counts.insert(on.size());
        for (auto* c : on) {
            float y = c->localPosition().y;
            // The three places are the middle, 5 below, and a varying height from 5 up to 8 above.
            // Draws that coincide share one variant, so a holder may show fewer than three.
            EXPECT_TRUE(y == 0 || y == -5 || (y >= 5 && y < 8)) << y;
        }
    }
    EXPECT_TRUE(counts.count(3)) << "three different variants should turn up";
    for (size_t i = 0; i < towers.size(); ++i) {
        auto on = active(towers[i]);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0], towers[i]->GetChild(towerCases[i].shown));
    }
}

}  // namespace
}  // namespace game::testing
