/*
 * Checks how a battle changes under shells, mines, rams, fire, ice, heals, pickups and kills, and
 * how it moves through its stages to the finish. A test boots a battle, writes the controller's
 * public fields to fix the numbers, then either calls a handler directly or places a real object
 * on the tank and steps frames for physics and routines to act. Results are read back from the
 * same fields, from number texts in the scene and from play counters. Random amounts are checked
 * as ranges. Table-driven tests boot again for each case, so that no health, speed or counter
 * leaks from one to the next.
 */
#include <functional>
#include <string>
#include <vector>

#include "battle/enemy_tank.h"
#include "battle/pickup.h"
#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

// Stands in for the skill choice: it only counts how often the pop-up was asked to open.
class FakeSkills : public eng::Behaviour {
    ENG_BEHAVIOUR(FakeSkills)
public:
    int opened = 0;
    void OpenSkillPopUp() { ++opened; }
};

// The method is registered under its string name, so that a call by name can find it. The lambda
// fills the table once, on the first call, and the static keeps it for the rest of the run.
const eng::MethodTable& FakeSkills::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("OpenSkillPopUp", &FakeSkills::OpenSkillPopUp);
        return m;
    }();
    return t;
}

class Damage : public BattleFixture {
protected:
    // Map level 1: the battle starts at stage 0 and the enemy damage base is 6.
    void BootLevel1() {
        store.SetInt(keys::choosenLevel, 1);
        Boot();
        Step(1);  // the first wave sets itself up
    }
    // The object has a name and a tag but nothing that makes it collide or act, so it suits
    // handlers that are called directly and does nothing by itself when frames are stepped.
    eng::GameObject* Bare(const std::string& tag) {
        eng::GameObject* o = engine->scene()->Create("Bare");
        o->tag = tag;
        return o;
    }
    // The trigger handler is called without physics. Leaving out the object creates a new one per
    // call, which counts as another shell; passing the same object twice is how a repeated contact
    // is played.
    void Touch(const std::string& tag, eng::GameObject* o = nullptr) {
        if (!o) o = Bare(tag);
        bc().OnTriggerEnter(eng::Contact{eng::Ref<eng::GameObject>(o), tag, {}});
    }
    // The text of the newest number of that kind ("HitText" or "HealText"), "" when none.
    std::string LastNumber(const std::string& kind) {
        std::string text;
        // The walk does not stop at a match: a later one overwrites the text, so the newest number
        // wins as long as objects() lists them in order of creation. Numbers already destroyed are
        // passed over.
        for (auto& o : engine->scene()->objects())
            if (!o->destroyed() && o->name == kind + "(Clone)")
                if (auto* t = o->GetComponent<eng::WorldText>()) text = t->text;
        return text;
    }
    int Count(const std::string& name) {
        int n = 0;
        for (auto& o : engine->scene()->objects()) n += !o->destroyed() && o->name == name;
        return n;
    }
    // Needs a wave in the list: at(0) throws on an empty one, and the listed object must carry an
    // EnemyTankController, which one made by Bare does not.
    EnemyTankController& FirstEnemy() { return *bc().enemysList.at(0)->GetComponent<EnemyTankController>(); }
    void ClearStage() {
        // A copy is walked because KillEnemy takes the enemy out of enemysList, and the last kill
        // of a stage puts the next wave into that same list. Looping over the live list would
        // break the iteration or run on into the new wave.
        std::vector<eng::Ref<eng::GameObject>> wave = bc().enemysList;
        for (auto& e : wave) bc().KillEnemy(e.get());
    }
};

TEST_F(Damage, EnemyShellsHitAroundTheEnemyDamageOncePerShell) {
    for (int ed : {6, 20, 60}) {
        SCOPED_TRACE(ed);
        Boot();
        auto& b = bc();
        b.enemyDmg = ed;
        // Forty shells of at most 89 take 3560, so the tank is far from dying and no hit is cut
        // short at zero.
        b.hp = b.startHp = 100000;
        for (int i = 0; i < 40; ++i) {
            eng::GameObject* shell = Bare("EnemyBullet");
            int before = b.hp;
            Touch("EnemyBullet", shell);
            int d = before - b.hp;
            // Integer halves bound the roll, with the upper end left out: a base of 6 gives 3 to
            // 8, 20 gives 10 to 29 and 60 gives 30 to 89.
            EXPECT_GE(d, ed - ed / 2);
            EXPECT_LT(d, ed + ed / 2);
            EXPECT_EQ(LastNumber("HitText"), std::to_string(d));
            EXPECT_EQ(b.hpTxt->text, std::to_string(b.hp));
            Touch("EnemyBullet", shell);  // the same shell again
            EXPECT_EQ(b.hp, before - d);
        }
        b.shieldOn = true;
        int before = b.hp;
        // A new shell is made here. The earlier one would be ignored as a repeat, and the check
        // would pass even without the shield.
        Touch("EnemyBullet");
        EXPECT_EQ(b.hp, before) << "the shield stops shells";
    }
}

TEST_F(Damage, LowHealthSmokeComesBelowAQuarterAndAHealClearsIt) {
    Boot();
    auto& b = bc();
    b.startHp = 400;
    b.hp = 120;
    // The health before the hit decides about the smoke. A quarter of 400 is 100: the first hit
    // starts from 120 and leaves 90 without smoke, the second starts from 90 and lights it. The
    // heal then reaches only 99, still below the quarter, and clears the smoke all the same.
    b.Hitted(30);
    EXPECT_FALSE(b.burnParicles->IsEmitting()) << "120 was not below 100";
    b.Hitted(1);
    EXPECT_TRUE(b.burnParicles->IsEmitting());
    b.Heal(10);
    EXPECT_FALSE(b.burnParicles->IsEmitting());
}

TEST_F(Damage, MinesHurtBurnAndOnSnowFreeze) {
    struct Case {
        int biom;
        bool mineShield, hurts, freezes;
    };
    // Columns are biom, mineShield, hurts, freezes. The mine shield stops the damage and the burn
    // but not the freeze, so the third row still expects ice.
    const Case cases[] = {
        {0, false, true, false}, {4, false, true, true}, {4, true, false, true}, {0, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.biom) + (c.mineShield ? " shield" : ""));
        Boot();
        auto& b = bc();
        b.biom = c.biom;
        b.mineShield = c.mineShield;
        b.enemyDmg = 20;
        int hp = b.hp;
        eng::Vec3 p = tank().position();
        // The mine overlaps the tank and is set off by physics, not by a direct call. The Ref
        // turns false once the object is destroyed, which is how its end is seen below.
        eng::Ref<eng::GameObject> mine(engine->scene()->Instantiate(*b.mine, {p.x + 0.5f, p.y - 0.2f, 0}));
        Step(3);
        EXPECT_FALSE(mine);
        EXPECT_EQ(b.mineParticles->playCount, 1);
        EXPECT_NEAR(b.mineParticles->gameObject().position().y, p.y - 0.2f + 1, 1e-4);
        EXPECT_EQ(b.enviDestroySound->playCount(), 1);
        EXPECT_EQ(b.isBurning, c.hurts);
        if (c.hurts) {
            // With a base of 20 the loss is 5 to 14. Three frames are too few for the first burn
            // tick, which comes after about a second, so only the blast is measured.
            EXPECT_GE(hp - b.hp, 5);
            EXPECT_LT(hp - b.hp, 15);
        } else {
            EXPECT_EQ(b.hp, hp);
        }
        EXPECT_EQ(b.iceBlock->activeSelf(), c.freezes);
        EXPECT_EQ(b.tankSpeed, c.freezes ? 0 : 15);
        // With the 3 frames above this makes 185, a little more than the 180 of three seconds at
        // 60 frames a second.
        Step(182);  // three seconds on
        EXPECT_FALSE(b.iceBlock->activeSelf());
        EXPECT_EQ(b.tankSpeed, 15);
    }
}

TEST_F(Damage, RamHurtsTheEnemyAndTheTankUnlessUpgraded) {
    for (bool upgraded : {false, true}) {
        SCOPED_TRACE(upgraded);
        BootLevel1();
        auto& b = bc();
        b.taranUpgraded = upgraded;
        b.enemyDmg = 20;
        b.shieldOn = true;  // no help against the ram's own cost
        EnemyTankController& e = FirstEnemy();
        int hp = b.hp, enemyHp = e.hp;
        b.OnCollisionEnter(eng::Contact{eng::Ref<eng::GameObject>(&e.gameObject()), "Enemy", {3, 1}});
        // The enemy loses 8 to 21: 15 / 2 is 7 in integers, giving 15 - 7 up to but not including
        // 15 + 7. Its loss does not depend on the upgrade, which only spares the tank.
        EXPECT_GE(enemyHp - e.hp, 15 - 15 / 2);
        EXPECT_LT(enemyHp - e.hp, 15 + 15 / 2);
        if (upgraded) {
            EXPECT_EQ(b.hp, hp);
        } else {
            EXPECT_GE(hp - b.hp, 5);
            EXPECT_LT(hp - b.hp, 15);
        }
        EXPECT_EQ(b.taranParticles->playCount, 1);
        EXPECT_NEAR(b.taranParticles->gameObject().position().x, 3, 1e-4);
        EXPECT_EQ(b.taranSound->playCount(), 1);
    }
}

TEST_F(Damage, ABurnTicksSixTimesAndIgnoresANewIgnition) {
    Boot();
    auto& b = bc();
    b.enemyDmg = 20;
    b.hp = b.startHp = 10000;
    b.StartBurn();
    EXPECT_TRUE(b.isBurning);
    EXPECT_TRUE(b.burnParicles->IsEmitting());
    std::vector<double> ticks;
    // Eight seconds are watched although the sixth tick falls near the sixth second. The spare
    // time would show extra ticks if the ignition at frame 150, about 2.5 seconds in, had
    // lengthened the burn or started a second one.
    for (int f = 0; f < 60 * 8; ++f) {
        int before = b.hp;
        Step(1);
        if (f == 150) b.StartBurn();  // lost, not extended
        if (b.hp == before) continue;
        ticks.push_back(engine->time);
        EXPECT_GE(before - b.hp, 3);
        EXPECT_LT(before - b.hp, 7);
    }
    // Asserted rather than expected, because the next checks index ticks[0] and ticks[5]. Six
    // ticks have five gaps of one second, hence the 5 between first and last.
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_NEAR(ticks[0], 1 + 1.0 / 60, 0.05);
    EXPECT_NEAR(ticks[5] - ticks[0], 5, 0.1);
    EXPECT_FALSE(b.isBurning);
    EXPECT_FALSE(b.burnParicles->IsEmitting());

    b.fireShield = true;
    b.StartBurn();
    EXPECT_FALSE(b.isBurning);
}

TEST_F(Damage, HealsStopAtFullHealthAndShowWhatWasAsked) {
    struct Case {
        int hp;
        std::function<void(BattleController&)> heal;
        int low, high;  // health after, both ends possible
        int shown;      // 0: the amount healed
    };
    const Case cases[] = {
        {390, [](BattleController& b) { b.Heal(50); }, 400, 400, 50},
        {40, [](BattleController& b) { b.ExtraHeal(); }, 304, 304, 4},   // up to three quarters, then 4
        {360, [](BattleController& b) { b.ExtraHeal(); }, 364, 364, 4},  // already above: only the 4
        {100, [](BattleController& b) { b.HealDrop(); }, 118, 121, 0},   // 400 / 20 = 20, give or take 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Boot();
        auto& b = bc();
        b.startHp = 400;
        b.hp = c.hp;
        c.heal(b);
        EXPECT_GE(b.hp, c.low);
        EXPECT_LE(b.hp, c.high);
        EXPECT_FLOAT_EQ(b.hpFill->fillAmount, static_cast<float>(b.hp) / 400);
        EXPECT_EQ(b.hpTxt->text, std::to_string(b.hp));
        // The number shows the amount asked for, even when the cap swallows part of it: from 390 a
        // heal of 50 adds 10 but shows 50. The drop is random, so its 0 in the table means that
        // the text must match the real gain.
        EXPECT_EQ(LastNumber("HealText"), std::to_string(c.shown ? c.shown : b.hp - c.hp));
        EXPECT_EQ(b.healSound->playCount(), 1);
    }
}

TEST_F(Damage, DeathOpensTheContinueThenTheFinishAndTheFinishIsFinal) {
    Boot();
    auto& b = bc();
    b.StartBurn();
    // Five more than the health left, to show that health stops at 0 and does not go negative. The
    // burn was lit first so that the death interrupts a running routine.
    b.Hitted(b.hp + 5);
    EXPECT_EQ(tank().tag, "Dead");
    EXPECT_EQ(b.hp, 0);
    EXPECT_EQ(b.hpTxt->text, "0");
    EXPECT_EQ(b.hpFill->fillAmount, 0);
    EXPECT_FALSE(b.mainCanvas->activeSelf());
    EXPECT_EQ(b.tankDestroyParticles->playCount, 1);
    EXPECT_TRUE(b.continuePopUp->activeSelf());
    EXPECT_TRUE(b.isBurning) << "the burn ended where it stood";
    int hp = b.hp;
    Step(130);  // burn ticks would have come: the routine is gone, and a wreck takes no more damage
    b.Hitted(10);
    EXPECT_EQ(b.hp, hp);

    b.ReloadLvl();  // the continue
    b.Hitted(b.hp);
    EXPECT_TRUE(b.finishPopUp->activeSelf()) << "the continue was spent";
    ASSERT_TRUE(b.battleFinished);
    // Health is put back above zero so that a hit would have something to take. The burn flag was
    // still true after the first death, so reading false below also shows that it was cleared on
    // the way.
    b.hp = 50;
    b.Hitted(10);
    b.StartBurn();
    b.IceBloced();
    EXPECT_EQ(b.hp, 50);
    EXPECT_FALSE(b.isBurning);
    EXPECT_FALSE(b.iceBlock->activeSelf());
}

TEST_F(Damage, PickupsAddTheirLootOnceAndNotToAWreck) {
    struct Case {
        const char* type;
        std::function<const eng::Template*(BattleController&, EnemyTankController&)> of;
        std::function<int(BattleController&)> gain;
        int expect;
        bool chime;
    };
    // Each row picks its template from the running battle and measures one gain. The heal drop is
    // random, so its gain is just 1 for more health than before. The extra heal lifts 50 to 150 -
    // 37 = 113, then adds 4: 117.
    const Case cases[] = {
        {"coin", [](BattleController&, EnemyTankController& e) { return e.coinPrefab; },
         [](BattleController& b) { return b.coins; }, 1, true},
        {"gems", [](BattleController&, EnemyTankController& e) { return e.gemsPrefab; },
         [](BattleController& b) { return b.gems; }, 1, true},
        {"parts", [](BattleController&, EnemyTankController& e) { return e.partsPrefab; },
         [](BattleController& b) { return b.parts; }, 2, true},
        {"energy", [](BattleController&, EnemyTankController& e) { return e.energyPrefab; },
         [](BattleController& b) { return static_cast<int>(b.energyCount * 100 + 0.5f); }, 23, true},
        {"heal", [](BattleController&, EnemyTankController& e) { return e.healDropPrefab; },
         [](BattleController& b) { return b.hp > 50; }, 1, false},
        {"ExtraHeal", [](BattleController& b, EnemyTankController&) { return b.extraHealPrefab; },
         [](BattleController& b) { return b.hp; }, 150 - 150 / 4 + 4, false},
    };
    for (const Case& c : cases)
        for (bool dead : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (dead ? " dead" : ""));
            BootLevel1();
            auto& b = bc();
            b.energyCount = 0;
            b.hp = 50;
            // The tag alone makes the tank a wreck for the pickup; health stays at 50, so a heal
            // that got through would show.
            if (dead) tank().tag = "Dead";
            const eng::Template* t = c.of(b, FirstEnemy());
            ASSERT_NE(t, nullptr);
            int before = c.gain(b);
            eng::GameObject* p = engine->scene()->Instantiate(*t, tank().position());
            // After the long wait the raw pointer p may dangle, so only this reference is asked
            // whether the object still exists.
            eng::Ref<eng::GameObject> alive(p);
            auto* holder = p->GetComponent<EnergyUpgradeHolder>();
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->type, c.type);
            Step(6);
            if (dead) {
                EXPECT_FALSE(holder->collected());
                EXPECT_EQ(c.gain(b), before);
                continue;
            }
            EXPECT_TRUE(holder->collected());
            EXPECT_EQ(c.gain(b), c.expect);
            // Losing the tag and the picture marks the pickup as used while the object lives on
            // for three seconds.
            EXPECT_EQ(p->tag, "Untagged");
            EXPECT_FALSE(p->GetComponentInChildren<eng::SpriteRenderer>()->enabled);
            EXPECT_EQ(holder->particles->playCount, 1);
            EXPECT_EQ(holder->hitSound ? holder->hitSound->playCount() : 0, c.chime ? 1 : 0);
            Step(185);
            EXPECT_FALSE(alive) << "gone 3 s after the pickup";
        }
}

TEST_F(Damage, TheLevelsCoinRowsArePickupsToo) {
    BootLevel1();
    auto& b = bc();
    eng::GameObject* row = engine->scene()->Instantiate(*b.coinPrefab, tank().position());
    int shown = 0;
    // The groups shown can differ from row to row, so the coins are counted from the active ones
    // before physics collects them.
    for (auto* group : row->children())
        if (group->activeSelf()) shown += group->childCount();
    ASSERT_GT(shown, 0);
    Step(4);
    EXPECT_EQ(b.coins, shown);
}

TEST_F(Damage, EnergyOpensTheSkillChoiceOnScheduleUntilStageFifteen) {
    Boot();
    auto& b = bc();
    auto* skills = b.skillCanvas->AddComponent<FakeSkills>();
    std::vector<int> opened;
    for (int i = 1; i <= 27; ++i) {
        int was = skills->opened;
        b.AddEnergy();
        if (skills->opened != was) opened.push_back(i);
        EXPECT_LT(b.energyCount, 1.0f);
        EXPECT_FLOAT_EQ(b.energyFill->fillAmount, b.energyCount);
    }
    // Six further choices in 26 steps put one step near 0.23, so four steps add about 0.92. A
    // choice comes after four steps when enough was left over from the last one, otherwise after
    // five: the uneven gaps show that the rest above 1 is carried on.
    EXPECT_EQ(opened, (std::vector<int>{1, 5, 9, 14, 18, 22, 27}));
    EXPECT_TRUE(b.skillCanvas->activeSelf());
    b.level = 15;
    for (int i = 0; i < 8; ++i) b.AddEnergy();
    EXPECT_EQ(skills->opened, 7);
    // From stage 15 on the count keeps growing past 1 without opening a choice, while the bar
    // stops at full.
    EXPECT_GT(b.energyCount, 1.0f);
    EXPECT_EQ(b.energyFill->fillAmount, 1.0f);
}

TEST_F(Damage, ClearedStagesFollowThePlan) {
    struct Case {
        int level;  // after the clear
        int enemies;
        bool boss;
    };
    const Case cases[] = {{1, 2, false}, {3, 1, false}, {5, 1, false}, {6, 1, false}, {15, 1, true}, {16, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        BootLevel1();
        auto& b = bc();
        // Setting the stage by hand skips the earlier ones; the two enemies of the first wave are
        // still there to be killed.
        b.level = c.level - 1;
        float gate = b.gatesPosX;
        int mines = engine->scene()->CountTag("Mine"), rows = Count("CoinsHolder(Clone)");
        // One enemy dies by its own hand (its death reports the kill), the other is reported directly.
        FirstEnemy().Hitted(100000);
        EXPECT_EQ(b.enemyKilledCount, 1);
        EXPECT_EQ(b.level, c.level - 1) << "one of two is not a cleared stage";
        // The first enemy has left the list, so index 0 is now the other one. This kill clears the
        // stage and builds the next wave at once, before any frame is stepped.
        b.KillEnemy(b.enemysList.at(0).get());
        EXPECT_EQ(b.enemyKilledCount, 2);
        EXPECT_EQ(b.level, c.level);
        EXPECT_FLOAT_EQ(b.progressFill->fillAmount, c.level / 15.0f);
        EXPECT_EQ(b.gatesOpenParticles->playCount, 1);
        EXPECT_TRUE(b.moveNextArrow->activeSelf());
        EXPECT_EQ(b.tankSpeed, 20);
        EXPECT_EQ(b.savedSpeed, 15);
        ASSERT_EQ(static_cast<int>(b.enemysList.size()), c.enemies);
        if (c.enemies) {
            EXPECT_GT(b.gatesPosX, gate) << "the gate moved on";
            EXPECT_EQ(b.enemysList[0]->GetComponent<EnemyTankController>()->boss, c.boss);
        }
        if (c.level == 3) {
            EXPECT_GT(engine->scene()->CountTag("Mine"), mines);
        }
        if (c.level == 6) {
            EXPECT_GT(Count("CoinsHolder(Clone)"), rows);
        }
        EXPECT_EQ(b.finishPopUp->activeSelf(), c.level == 16);
        EXPECT_EQ(b.battleFinished, c.level == 16);
    }
}

TEST_F(Damage, TheDashEndsInSightAndNeverBecomesTheNormalSpeed) {
    BootLevel1();
    auto& b = bc();
    ClearStage();
    ASSERT_EQ(b.tankSpeed, 20);
    // The next wave dies unseen (shot from afar): a second clear while dashing.
    ClearStage();
    EXPECT_EQ(b.level, 2);
    EXPECT_EQ(b.tankSpeed, 20);
    // If the second clear had saved the current speed, 20 would be kept as the normal one and the
    // tank would never slow down again.
    EXPECT_EQ(b.savedSpeed, 15);
    b.AddEnemyToAttackList(b.enemysList.at(0).get());
    EXPECT_EQ(b.tankSpeed, 15);
    EXPECT_FALSE(b.moveNextArrow->activeSelf());
}

TEST_F(Damage, AStageClearedWhileFrozenKeepsTheNormalSpeed) {
    BootLevel1();
    auto& b = bc();
    b.IceBloced();
    ASSERT_EQ(b.tankSpeed, 0);
    ClearStage();
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.tankSpeed, 0) << "the ice holds";
    // The same rule with ice: saving the current speed here would store 0 and leave the tank
    // standing after the thaw.
    EXPECT_EQ(b.savedSpeed, 15);
    EXPECT_TRUE(b.moveNextArrow->activeSelf());
    b.AddEnemyToAttackList(b.enemysList.at(0).get());
    EXPECT_EQ(b.tankSpeed, 0) << "an enemy in view does not thaw the tank";
    Step(185);
    EXPECT_FALSE(b.iceBlock->activeSelf());
    EXPECT_EQ(b.tankSpeed, 15);
}

TEST_F(Damage, KillsAfterTheFinishChangeNothing) {
    BootLevel1();
    auto& b = bc();
    b.level = 15;
    ClearStage();
    ASSERT_EQ(b.level, 16);
    ASSERT_TRUE(b.battleFinished);
    eng::GameObject* straggler = Bare("Enemy");
    // The straggler is put on the list by hand, so its kill empties the list just as the last kill
    // of a stage would.
    b.enemysList.emplace_back(straggler);
    b.KillEnemy(straggler);
    EXPECT_EQ(b.level, 16);
    EXPECT_TRUE(b.enemysList.empty()) << "no stage is built past the last";
    EXPECT_EQ(b.gatesOpenParticles->playCount, 1);
}

TEST_F(Damage, VampireKillsHealButNotAWreck) {
    Boot();
    auto& b = bc();
    b.vampireMode = true;
    b.startHp = 400;
    for (int i = 0; i < 20; ++i) {
        // Health goes back to 100 before each kill, so every roll is judged alone: 14 to 17 points
        // at a full health of 400.
        b.hp = 100;
        b.KillEnemy(Bare("Enemy"));  // not of this stage: it only counts
        EXPECT_GE(b.hp, 114);
        EXPECT_LT(b.hp, 118);
    }
    EXPECT_EQ(b.enemyKilledCount, 20);
    tank().tag = "Dead";
    b.hp = 0;
    b.KillEnemy(Bare("Enemy"));
    EXPECT_EQ(b.hp, 0);
}

}  // namespace
}  // namespace game::testing
