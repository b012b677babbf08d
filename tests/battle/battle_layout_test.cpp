#include <algorithm>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class BattleLayout : public BattleFixture {
protected:
    std::vector<eng::GameObject*> Named(const std::string& name) {
        std::vector<eng::GameObject*> r;
        for (auto& o : engine->scene()->objects())
            if (o->name == name && !o->destroyed()) r.push_back(o.get());
        return r;
    }
    int CountNamed(const std::string& name) { return static_cast<int>(Named(name).size()); }
};

TEST_F(BattleLayout, FirstWaveAcrossSeeds) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Boot(1920, 1080, seed);
        auto& b = bc();
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(b.enemysList.size(), 2u);
        float centres[2] = {20, 40};
        auto obstacles = Named("Envi_forest(Clone)");
        auto mines = Named("Mine(Clone)");
        for (int i = 0; i < 2; ++i) {
            eng::Vec3 e = b.enemysList[static_cast<size_t>(i)]->position();
            EXPECT_GE(e.x, centres[i] - 2);
            EXPECT_LE(e.x, centres[i] + 2);
            bool lower = e.y < 0;
            if (lower) {
                EXPECT_TRUE(e.y >= -2.1f && e.y <= -1.5f) << e.y;
            } else {
                EXPECT_TRUE(e.y >= 1.4f && e.y <= 2.4f) << e.y;
            }
            // An obstacle in the other lane of the same spot.
            bool found = std::any_of(obstacles.begin(), obstacles.end(), [&](eng::GameObject* o) {
                eng::Vec3 p = o->position();
                return std::abs(p.x - centres[i]) <= 2 && (lower ? p.y >= 1.4f : p.y <= -1.5f);
            });
            EXPECT_TRUE(found) << "no obstacle opposite enemy " << i;
        }
        // Two more at x = 30 and 50 (shifted by -2 to +1), obstacles or, rarely, mines.
        int extra = 0;
        for (auto* o : obstacles) {
            float x = o->position().x;
            if ((x >= 28 && x <= 31) || (x >= 48 && x <= 51)) ++extra;
        }
        for (auto* m : mines) {
            float x = m->position().x;
            EXPECT_TRUE((x >= 28 && x <= 31) || (x >= 48 && x <= 51)) << x;
            ++extra;
        }
        EXPECT_EQ(extra, 2);
        EXPECT_FLOAT_EQ(b.gatesPosX, 60);
        EXPECT_FLOAT_EQ(b.gates->position().x, 60);
        EXPECT_FLOAT_EQ(b.envyBornPosX, 70);
        EXPECT_FLOAT_EQ(b.enemyBornPosX, 60);
        EXPECT_EQ(CountNamed("Barrier(Clone)"), 1);
        // 22 pieces of each border.
        EXPECT_EQ(CountNamed("LimitsUp_forest(Clone)"), 22);
        EXPECT_EQ(CountNamed("LimitsDown_forest(Clone)"), 22);
        EXPECT_EQ(engine->scene()->CountTag("Enemy"), 2);
    }
}

TEST_F(BattleLayout, StagePlanRunsToTheGateAt730) {
    store.SetInt(keys::choosenLevel, 1);  // level starts at 0
    Boot();
    auto& b = bc();
    ASSERT_EQ(b.level, 0);
    const StageKind expected[] = {StageKind::Wave,  StageKind::Wave,  StageKind::Mines, StageKind::Wave,
                                  StageKind::Tower, StageKind::Loot,  StageKind::Wave,  StageKind::Mines,
                                  StageKind::Wave,  StageKind::Tower, StageKind::Loot,  StageKind::Wave,
                                  StageKind::Mines, StageKind::Wave,  StageKind::Boss,  StageKind::Finish};
    const float gateAfter[] = {110, 160, 200, 250, 290, 330, 380, 420, 470, 510, 550, 600, 640, 690, 730, 730};
    for (int lv = 1; lv <= 16; ++lv) {
        EXPECT_EQ(StagePlan(lv), expected[lv - 1]) << lv;
        b.level = lv;
        b.BuildStage();
        EXPECT_FLOAT_EQ(b.gatesPosX, gateAfter[lv - 1]) << lv;
        bool bossish = expected[lv - 1] == StageKind::Tower || expected[lv - 1] == StageKind::Boss;
        if (expected[lv - 1] != StageKind::Finish) {
            EXPECT_EQ(b.bossLevel, bossish) << lv;
        }
    }
    EXPECT_EQ(CountNamed("Boss_forest(Clone)"), 1);
}

TEST_F(BattleLayout, TowerStageAfterLevelFour) {
    store.SetInt(keys::choosenLevel, 3);
    Boot();
    auto& b = bc();
    float oldGate = b.gatesPosX;
    b.enemysList.clear();
    b.level = 5;
    b.BuildStage();
    EXPECT_TRUE(b.bossLevel);
    auto heals = Named("ExtraHeal(Clone)");
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_FLOAT_EQ(heals[0]->position().x, oldGate + 10);
    ASSERT_EQ(b.enemysList.size(), 1u);
    EXPECT_FLOAT_EQ(b.enemysList[0]->position().x, oldGate + 20);
    EXPECT_EQ(b.enemysList[0]->name.rfind("Tower_forest_", 0), 0u);
    EXPECT_FLOAT_EQ(b.gatesPosX, oldGate + 40);
}

TEST_F(BattleLayout, LootRunHealsABadlyHurtTank) {
    struct Case {
        int hp, startHp, heals;
    };
    const Case cases[] = {{49, 100, 4}, {50, 100, 0}, {100, 100, 0}};
    for (const Case& c : cases) {
        Boot();
        auto& b = bc();
        b.hp = c.hp;
        b.startHp = c.startHp;
        b.level = 6;
        b.BuildStage();
        EXPECT_EQ(CountNamed("Heal(Clone)"), c.heals) << c.hp;
        int coinsAndObstacles = CountNamed("CoinsHolder(Clone)");
        EXPECT_GE(coinsAndObstacles, 4);
        EXPECT_LE(coinsAndObstacles, 8);
    }
}

TEST_F(BattleLayout, MineFieldHasAMineInEveryPass) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Boot(1920, 1080, seed);
        auto& b = bc();
        int before = CountNamed("Mine(Clone)");
        float start = b.gatesPosX;
        b.level = 3;
        b.BuildStage();
        auto mines = Named("Mine(Clone)");
        int pass[2] = {0, 0};
        for (auto* m : mines) {
            float x = m->position().x;
            if (x >= start + 10 - 4.1f && x <= start + 10 + 4.1f) ++pass[0];
            else if (x >= start + 20 - 4.1f && x <= start + 20 + 4.1f) ++pass[1];
        }
        EXPECT_GE(static_cast<int>(mines.size()) - before, 2) << seed;
        EXPECT_GE(pass[0], 1) << seed;
        EXPECT_GE(pass[1], 1) << seed;
        ASSERT_EQ(b.enemysList.size(), 3u);
        EXPECT_FLOAT_EQ(b.enemysList.back()->position().x, start + 30);
        EXPECT_FLOAT_EQ(b.gatesPosX, start + 40);
    }
}

TEST_F(BattleLayout, SetEnviOfNothingCreatesNothing) {
    Boot();
    size_t before = engine->scene()->objects().size();
    bc().SetEnvi(0);
    bc().SetEnvi(-3);
    EXPECT_EQ(engine->scene()->objects().size(), before);
}

TEST_F(BattleLayout, GateEffectMovesFiveSecondsLater) {
    Boot();
    auto& b = bc();
    b.gatesOpenParticles->gameObject().SetPosition({0, 0, 0});
    b.SetGates(50);
    Step(60 * 5 - 10);
    EXPECT_FLOAT_EQ(b.gatesOpenParticles->gameObject().position().x, 0);
    Step(20);
    EXPECT_FLOAT_EQ(b.gatesOpenParticles->gameObject().position().x, 110);
}

}  // namespace
}  // namespace game::testing
