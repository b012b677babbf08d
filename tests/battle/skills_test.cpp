/*
 * Checks the skill choice through a booted battle: what each skill changes on the tank, which
 * cards are offered, when the game pauses, and what ends up in the battle log. A test stores the
 * progress level and boots, opens the choice on the battle controller, reads the active cards
 * under the skill controller, then picks one by name or by a tap. Progress has to be stored before
 * the boot, since level 0 brings fixed offers without a pause and level 1 drawn offers with one.
 * Destroyed cards stay among the children until the next step, so tests that count children step a
 * frame first.
 */
#include "battle/skills.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

// Cards are the skill controller's child objects, so the pool is its child list and the offer is
// whichever of them are active. Each BootAt starts another battle, which lets a test run many
// cases without one pick leaking into the next.
class Skills : public BattleFixture {
protected:
    void BootAt(int progress) {
        store.SetInt(keys::progressLevel, progress);
        store.SetInt(keys::choosenLevel, 1);
        Boot();
        Step(1);
    }
    SkillController& ctrl() { return *bc().skillController; }
    eng::GameObject* popUp() { return bc().skillCanvas; }
    // Reads each card's own active flag in child order. A card just picked must already be
    // inactive to be left out here, as its object lasts until the frame ends.
    std::vector<std::string> Offered() {
        std::vector<std::string> v;
        for (eng::GameObject* c : ctrl().gameObject().children())
            if (c->activeSelf()) v.push_back(c->name);
        return v;
    }
    // Leaves the first `n` skills of the pool, in scene order.
    void KeepPool(int n) {
        auto kids = ctrl().gameObject().children();
        // Walks a separate copy of the list and only marks cards for removal; the step after it
        // really removes them, and the count is checked then. Asking for more cards than exist
        // fails that check.
        for (size_t i = static_cast<size_t>(n); i < kids.size(); ++i) engine->scene()->Destroy(kids[i]);
        Step(1);
        ASSERT_EQ(ctrl().gameObject().childCount(), n);
    }
    // Converts at 60 frames a second and rounds to the nearest frame, so 1.2 s is 72 steps even if
    // the float product falls a hair short.
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(Skills, EachSkillChangesTheTank) {
    struct Case {
        const char* skill;
        // The setup may be null, for skills measured from the booted tank's own values; the check
        // is called unconditionally and must be given.
        std::function<void(BattleController&)> setup, check;
    };
    // The two numbers are captured by value because the returned function runs long after this
    // call has ended.
    auto fullAt = [](int s, int h) { return [s, h](BattleController& b) { b.startHp = s, b.hp = h; }; };
    // The heals are measured against full health, not what is left: from 100 of 400, Heal_20 adds
    // 80 and Heal_30 adds a third, 133.
    const Case cases[] = {
        {"MaxHp", fullAt(400, 100),
         [](BattleController& b) {
             // The maximum grows by a fifth, 400 to 480, and health gains a fifth of the new
             // maximum: 100 + 96 = 196.
             EXPECT_EQ(b.startHp, 480);
             EXPECT_EQ(b.hp, 196);
         }},
        {"MaxHp", fullAt(400, 400),
         [](BattleController& b) {
             // Here 400 + 96 would be 496, so health is held at the new maximum.
             EXPECT_EQ(b.startHp, 480);
             EXPECT_EQ(b.hp, 480);
         }},
        {"Heal_20", fullAt(400, 100), [](BattleController& b) { EXPECT_EQ(b.hp, 180); }},
        {"Heal_30", fullAt(400, 100), [](BattleController& b) { EXPECT_EQ(b.hp, 233); }},
        {"Crit", [](BattleController&) { BattleController::playerDmg = 150; },
         [](BattleController&) { EXPECT_EQ(BattleController::playerDmg, 165); }},
        {"AddBullet", [](BattleController&) { BattleController::playerDmg = 150; },
         [](BattleController& b) {
             // The extra shell costs a quarter of the damage: 150 * 0.75 = 112.5, rounded to 113.
             EXPECT_EQ(BattleController::playerDmg, 113);
             EXPECT_TRUE(b.addBullet);
         }},
        {"Taran", [](BattleController& b) { b.taranDmg = 150, b.taranUpgraded = false; },
         [](BattleController& b) {
             EXPECT_EQ(b.taranDmg, 180);
             EXPECT_TRUE(b.taranUpgraded);
         }},
        // The revival restores the normal reload and glancing chance: the skills change those too.
        {"Shoot_Rate", nullptr,
         [](BattleController& b) {
             EXPECT_FLOAT_EQ(b.fireRate, 1.0f);
             EXPECT_FLOAT_EQ(b.normalFireRate, 1.0f);
         }},
        {"Rikoshet", nullptr,
         [](BattleController& b) {
             EXPECT_EQ(BattleController::rikoshetChance, 30);
             EXPECT_EQ(b.normalRikoshetChance, 30);
         }},
        {"Speed", nullptr,
         [](BattleController& b) {
             // The gain is a flat 5 on the booted 15, and the saved speed must follow or a later
             // restore would undo the skill.
             EXPECT_EQ(b.tankSpeed, 20);
             EXPECT_EQ(b.savedSpeed, 20);
         }},
        {"Speed", [](BattleController& b) { b.tankSpeed = 20; },  // the stage-clear dash
         [](BattleController& b) {
             EXPECT_EQ(b.tankSpeed, 25);
             EXPECT_EQ(b.savedSpeed, 25);
         }},
        {"Speed", [](BattleController& b) { b.IceBloced(); },  // frozen: the thaw brings the faster speed
         [](BattleController& b) {
             // The 5 goes to the saved 15 only; added to the live speed of 0, it would let a
             // frozen tank move.
             EXPECT_EQ(b.tankSpeed, 0);
             EXPECT_EQ(b.savedSpeed, 20);
         }},
        {"Ability_speed", nullptr, [](BattleController& b) { EXPECT_FLOAT_EQ(b.abilityFireRate, 5.4f); }},
        {"BurnBullet", nullptr, [](BattleController&) { EXPECT_EQ(BattleController::bulletBurbChance, 55); }},
        {"Bullet_3", nullptr, [](BattleController& b) { EXPECT_TRUE(b.bullet_3); }},
        {"Vampire", nullptr, [](BattleController& b) { EXPECT_TRUE(b.vampireMode); }},
        {"MineShield", nullptr, [](BattleController& b) { EXPECT_TRUE(b.mineShield); }},
        {"FlameShield", nullptr, [](BattleController& b) { EXPECT_TRUE(b.fireShield); }},
        {"Drop", nullptr, [](BattleController&) { EXPECT_TRUE(BattleController::drop); }},
        {"ElectricBullet", nullptr, [](BattleController&) { EXPECT_TRUE(BattleController::electricBullet); }},
        {"FireBullet", nullptr, [](BattleController&) { EXPECT_TRUE(BattleController::fireBullet); }},
    };
    for (const Case& c : cases) {
        // A boot per case also empties the list of chosen skills, which is compared with exactly
        // one name below.
        BootAt(1);  // tank 0: reload 1.4 s, speed 15
        BattleController& b = bc();
        if (c.setup) c.setup(b);
        ctrl().ChooseSkill(c.skill);
        SCOPED_TRACE(c.skill);
        c.check(b);
        EXPECT_EQ(b.skillsChosen, std::vector<std::string>{c.skill});
    }
}

// A name that matches no skill still counts as a pick: the window closes and the rune particles
// play, while health and damage stay put. The pick comes before the pause is due, so time runs on.
TEST_F(Skills, UnknownNameStillClosesAndLevelsUp) {
    BootAt(1);
    bc().OpenSkillChoice();
    int before = bc().runeParticles->playCount;
    int hp = bc().hp, dmg = BattleController::playerDmg;
    ctrl().ChooseSkill("NoSuchSkill");
    EXPECT_FALSE(popUp()->activeSelf());
    EXPECT_EQ(bc().runeParticles->playCount, before + 1);
    EXPECT_EQ(bc().hp, hp);
    EXPECT_EQ(BattleController::playerDmg, dmg);
    EXPECT_EQ(engine->timeScale, 1);
}

TEST_F(Skills, OffersFromPoolsOfEverySize) {
    struct Case {
        int progress, pool;
        size_t offered;
        bool shown, paused;
    };
    // A choice needs at least two cards: with one or none left, nothing is offered, the window
    // stays shut and the game runs on. Progress 0 shows its cards but does not stop time.
    const Case cases[] = {
        {1, 19, 3, true, true},  {1, 3, 3, true, true},   {1, 2, 2, true, true},  {1, 1, 0, false, false},
        {1, 0, 0, false, false}, {0, 19, 3, true, false}, {0, 2, 2, true, false}, {0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "progress " << c.progress << " pool " << c.pool);
        BootAt(c.progress);
        KeepPool(c.pool);
        std::vector<std::string> pool;
        for (eng::GameObject* k : ctrl().gameObject().children()) pool.push_back(k->name);
        bc().OpenSkillChoice();
        std::vector<std::string> offered = Offered();
        EXPECT_EQ(offered.size(), c.offered);
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), offered.size());
        for (const std::string& n : offered) EXPECT_NE(std::find(pool.begin(), pool.end(), n), pool.end());
        // In these cases order is fixed, so the offer must equal the head of the pool; a pool of
        // one compares two empty lists. Larger pools at progress 1 are drawn, so only size,
        // uniqueness and membership are checked.
        if (c.progress == 0 || c.pool <= 3) {  // the first cards, or the whole small pool
            EXPECT_EQ(offered, std::vector<std::string>(pool.begin(), pool.begin() + static_cast<long>(c.offered)));
        }
        EXPECT_EQ(popUp()->activeSelf(), c.shown);
        // The pause comes about a second after the window opens, so the check waits past it.
        StepSeconds(1.2f);
        EXPECT_EQ(engine->timeScale == 0, c.paused);
    }
}

TEST_F(Skills, FirstBattleOffersTheNextFirstThreeAfterAPick) {
    BootAt(0);
    bc().OpenSkillChoice();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Shoot_Rate", "Bullet_3", "Speed"}));
    ctrl().ChooseSkill("Bullet_3");
    bc().OpenSkillChoice();  // the same frame: the taken card is not destroyed yet
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Shoot_Rate", "Speed", "Drop"}));
    ctrl().ChooseSkill("Shoot_Rate");
    Step(1);
    EXPECT_EQ(ctrl().gameObject().childCount(), kSkillCount - 2);
    bc().OpenSkillChoice();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Speed", "Drop", "Vampire"}));
}

// Takes the first card of each offer for eight rounds. Starting from at least 19 cards, 12 or more
// remain before the last round, so a full offer of three is due every time.
TEST_F(Skills, SeededDrawsDifferAndNeverRepeatATakenSkill) {
    BootAt(1);
    std::set<std::string> seen, taken;
    for (int round = 0; round < 8; ++round) {
        bc().OpenSkillChoice();
        std::vector<std::string> offered = Offered();
        ASSERT_EQ(offered.size(), 3u);
        for (const std::string& n : offered) EXPECT_EQ(taken.count(n), 0u) << n;
        seen.insert(offered.begin(), offered.end());
        taken.insert(offered[0]);
        ctrl().ChooseSkill(offered[0]);
        Step(1);
    }
    EXPECT_GT(seen.size(), 8u);  // a real draw, not the first cards every time
    EXPECT_EQ(bc().skillsChosen.size(), 8u);
}

TEST_F(Skills, PauseOnlyWhileTheChoiceIsOpen) {
    struct Case {
        const char* what;
        // Runs half a second after the window opens, before the pause is due. The check follows at
        // 1.2 s, when an uncancelled pause would have taken hold.
        std::function<void()> inFirstSecond;
        bool paused;
    };
    const Case cases[] = {
        {"left open", [] {}, true},
        {"picked early", [this] { ctrl().ChooseSkill(Offered().at(0)); }, false},
        {"tank destroyed", [this] { bc().Hitted(bc().hp + 1); }, false},
        {"battle finished", [this] { bc().OpenfinishCanvas(); }, false},
        // A second full bar changes nothing: the same cards, one pause.
        {"second full bar",
         [this] {
             auto before = Offered();
             bc().OpenSkillChoice();
             EXPECT_EQ(Offered(), before);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootAt(1);
        bc().OpenSkillChoice();
        StepSeconds(0.5f);
        c.inFirstSecond();
        StepSeconds(0.7f);
        EXPECT_EQ(engine->timeScale == 0, c.paused);
        if (c.paused) {
            ctrl().ChooseSkill(Offered().at(0));
            EXPECT_EQ(engine->timeScale, 1);
            EXPECT_FALSE(popUp()->activeSelf());
            // Waits past another full second after the pick, so a second pause left over from the
            // repeated opening would show up here.
            StepSeconds(1.2f);
            EXPECT_EQ(engine->timeScale, 1);
        }
    }
}

TEST_F(Skills, TapOnACardPicksIt) {
    BootAt(1);
    bc().OpenSkillChoice();
    // The name is copied before the tap because the pick removes the card; the banner is then
    // looked up by that same name.
    std::string first = Offered().at(0);
    eng::GameObject* card = ctrl().gameObject().FindChild(first);
    card->GetComponent<eng::Button>()->Click();
    EXPECT_EQ(bc().skillsChosen, std::vector<std::string>{first});
    EXPECT_FALSE(popUp()->activeSelf());
    eng::GameObject* banner = ctrl().SkillDescriptionHolder->FindChild(first);
    EXPECT_TRUE(banner->activeSelf());
    StepSeconds(3);
    EXPECT_FALSE(banner->activeSelf());
}

TEST_F(Skills, ShieldRisesEveryTenToNineteenSecondsForSix) {
    BootAt(1);
    bc().startHp = bc().hp = 1000000;  // the wave must not end the test early
    ctrl().ChooseSkill("Shield");
    // While the shield is down, rose is -1; chosen holds the moment the next rise is timed from.
    double chosen = engine->time, rose = -1;
    for (int rises = 0; rises < 2;) {
        Step(1);
        if (bc().shieldOn && rose < 0) {
            double since = engine->time - chosen;
            EXPECT_GE(since, 10 - 0.05);
            EXPECT_LT(since, 20);
            // The next wait is counted from this rise, not from the fall, so the 10 to 20 seconds
            // include the 6 with the shield up. The loop ends at the second rise, so one fall is
            // checked.
            rose = chosen = engine->time;
            ++rises;
        } else if (!bc().shieldOn && rose >= 0) {
            EXPECT_NEAR(engine->time - rose, 6, 0.05);
            EXPECT_FALSE(bc().shield->activeSelf());
            rose = -1;
        }
        // Two rises take under 40 s at the longest, so this bound stops the loop if the shield
        // fails to return.
        ASSERT_LT(engine->time, 60);
    }
}

TEST_F(Skills, FinishedBattleRecordsItsSkillsInOrder) {
    // The log is shared and outlives a battle, so it is emptied first to make the count of one
    // hold, and again at the end for the tests that follow.
    BattleLog::Clear();
    BootAt(1);
    ctrl().ChooseSkill("Crit");
    ctrl().ChooseSkill("Drop");
    bc().OpenfinishCanvas();
    ASSERT_EQ(BattleLog::Entries().size(), 1u);
    EXPECT_EQ(BattleLog::Entries()[0].skillsChosen, (std::vector<std::string>{"Crit", "Drop"}));
    BootAt(1);  // the next battle starts with none
    bc().OpenfinishCanvas();
    EXPECT_TRUE(BattleLog::Entries().back().skillsChosen.empty());
    BattleLog::Clear();
}

}  // namespace
}  // namespace game::testing
