/*
 * Checks where the battle puts things: the HUD on several screen shapes, and the enemies,
 * obstacles, mines, rewards and gate of the stages. The tests boot the battle headless, find
 * objects by name or through the controller's fields, and compare screen rectangles or world
 * positions with fixed bounds. The stage tests skip the play between stages: they set the
 * controller's level and call BuildStage directly, which builds onward from the current gate. Boot
 * replaces the engine, so object pointers and controller references must be fetched again after
 * it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "platform/ui.h"
#include "shell/profile_keys.h"

namespace game::testing {
namespace {

class BattleLayout : public BattleFixture {
protected:
    // Returns borrowed pointers to objects the scene owns. Those already destroyed but still
    // listed are left out, so a count covers live ones. The pointers die with the engine at the
    // next Boot.
    std::vector<eng::GameObject*> Named(const std::string& name) {
        std::vector<eng::GameObject*> r;
        for (auto& o : engine->scene()->objects())
            if (o->name == name && !o->destroyed()) r.push_back(o.get());
        return r;
    }
    int CountNamed(const std::string& name) { return static_cast<int>(Named(name).size()); }
};

// Landscape screens, phones at device pixels with their notch and home-bar insets, and the desktop's.
struct Screen {
    int w, h;
    eng::SafeArea safe;
};
// The 3x and 2x rows are one shape: 2532 / 3 and 1688 / 2 both give 844 points across, and the
// side insets 141 / 3 and 94 / 2 both give 47.
const Screen kScreens[] = {
    {1920, 1080, {}},
    {2532, 1170, {141, 0, 141, 63}},  // 19.5:9 at 3x
    {1688, 780, {94, 0, 94, 42}},     // the same at 2x
    {2400, 1080, {120, 0, 120, 48}},  // 20:9
    {2520, 1080, {126, 0, 126, 48}},  // 21:9
    {1024, 768, {}},
};

// The comparisons are strict, so rectangles that share only an edge do not overlap: one ending at
// x 100 is clear of one starting at x 100.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
// Half a pixel of slack on each side absorbs float rounding; an edge at -0.4 still counts as
// inside an area that begins at 0.
bool Inside(const eng::Rect& a, const eng::Rect& area) {
    return a.x0 >= area.x0 - 0.5f && a.y0 >= area.y0 - 0.5f && a.x1 <= area.x1 + 0.5f && a.y1 <= area.y1 + 0.5f;
}

// The HUD of the first battle, hints shown, on every screen shape: the controls stay on the screen and
// clear of each other, no hint covers the stick, nothing covers the tank, and the ability button keeps
// below the lowest lane the enemies drive in.
TEST_F(BattleLayout, TheHudLeavesTheStickAndTheTankClear) {
    for (const Screen& sc : kScreens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Boot(sc.w, sc.h);
        // Boot has already run a frame without these insets, so they reach the layout only with
        // the Step below. The hints are switched on before that step for the same reason.
        engine->safeArea = sc.safe;
        auto& b = bc();
        for (eng::GameObject* hint : {b.demoJoustick.get(), b.tutorialMove.get(), b.tutorialAbility.get()})
            hint->SetActive(true);
        Step(1);  // lays out, and puts the stick's base at rest
        // Reports a missing object and goes on with an empty rectangle. A fatal ASSERT would not
        // compile here, because it returns void and this lambda returns a Rect.
        auto rect = [&](const char* name) {
            eng::GameObject* o = engine->scene()->Find(name);
            EXPECT_NE(o, nullptr) << name;
            return o ? o->GetComponent<eng::RectTransform>()->screen : eng::Rect{};
        };
        const eng::Rect area = b.mainCanvas->GetComponent<eng::Canvas>()->area;
        struct Part {
            const char* name;
            eng::Rect r;
        };
        // The widened rectangle is computed in full from the old one before it is assigned, so
        // growth does not compound: a stick 200 pixels wide gains 8 on each side and becomes 216.
        eng::Rect demo = rect("DemoJoystick");
        // The stick's base at rest, and the sway of the demo stick at its widest.
        demo = {demo.x0 - demo.w() * 0.04f, demo.y0 - demo.h() * 0.04f, demo.x1 + demo.w() * 0.04f,
                demo.y1 + demo.h() * 0.04f};
        const eng::Rect stick = b.tankJoystick->base->GetComponent<eng::RectTransform>()->screen;
        const eng::Rect abilityLine = b.tutorialAbility->FindChild("Text")->GetComponent<eng::RectTransform>()->screen;
        const Part parts[] = {
            {"stick", stick},
            {"fire", rect("ShootBtn")},
            {"ability", rect("AbilityBtn")},
            {"pause", rect("PauseBtn")},
            {"demo stick", demo},
            {"drive hint", rect("TutorialMove")},
            {"ability hand", rect("Hand")},
            {"ability line", abilityLine},
        };
        // Starting j at i + 1 tests each pair once and no part against itself: 8 parts give 28
        // pairs.
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(Inside(parts[i].r, area)) << parts[i].name << " leaves the safe area";
            for (size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(Overlap(parts[i].r, parts[j].r)) << parts[i].name << " overlaps " << parts[j].name;
        }

        // World to screen through the battle camera.
        auto* cam = b.cameraMain->GetComponent<eng::Camera>();
        // orthographicSize is half the view's height in world units, so a size of 6 on a 1080
        // pixel screen gives 1080 / 12 = 90 pixels per unit.
        const float ppu = static_cast<float>(sc.h) / (2 * cam->orthographicSize);
        const eng::Vec3 c = b.cameraMain->position();
        auto screenX = [&](float x) { return static_cast<float>(sc.w) / 2 + (x - c.x) * ppu; };
        // World y grows upward and screen y downward, hence the minus sign: at 90 pixels per unit,
        // a point 1 above the camera lands 90 pixels above the middle row.
        auto screenY = [&](float y) { return static_cast<float>(sc.h) / 2 - (y - c.y) * ppu; };
        const eng::Vec3 t = tank().position();
        // The higher world y comes first because y0 is the top edge on screen. The box is 3 by 1.6
        // units, or 270 by 144 pixels at 90 per unit.
        const eng::Rect tankBox{screenX(t.x - 1.5f), screenY(t.y + 0.9f), screenX(t.x + 1.5f), screenY(t.y - 0.7f)};
        for (const Part& p : parts) EXPECT_FALSE(Overlap(p.r, tankBox)) << p.name << " covers the tank";
        // The field ends at y -4; the ability button may reach only its lowest strip, under the hulls of
        // the bottom lane.
        EXPECT_GE(rect("AbilityBtn").y0, screenY(-3.2f)) << "the ability button covers the bottom lane";
    }
}

// A thumb that lands in a corner of the stick's zone: the base stays whole on the screen, and the stick
// reads no push from being moved in.
TEST_F(BattleLayout, TheStickBaseStaysOnTheScreenInTheCorner) {
    for (const Screen& sc : kScreens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Boot(sc.w, sc.h);
        engine->safeArea = sc.safe;
        Step(1);
        const eng::Rect area = bc().mainCanvas->GetComponent<eng::Canvas>()->area;
        // Four pixels in from the left and bottom edges, y1 being the lower one. A base centred
        // here would hang off the screen, so it has to be shifted in.
        const eng::Vec2 corner{area.x0 + 4, area.y1 - 4};
        engine->input.PointerDown(1, corner);
        Step(2);
        eng::GameObject* base = bc().tankJoystick->base;
        EXPECT_TRUE(Inside(base->GetComponent<eng::RectTransform>()->screen, area));
        EXPECT_EQ(bc().tankJoystick->value, eng::Vec2(0, 0));
        engine->input.PointerMove(1, corner + eng::Vec2{400, 0});
        Step(1);
        EXPECT_FLOAT_EQ(bc().tankJoystick->Horizontal(), 1) << "it measures from where the thumb landed";
        engine->input.PointerUp(1, corner + eng::Vec2{400, 0});
        Step(1);
    }
}

TEST_F(BattleLayout, FirstWaveAcrossSeeds) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Boot(1920, 1080, seed);
        auto& b = bc();
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Fatal, because the loop below indexes both entries.
        ASSERT_EQ(b.enemysList.size(), 2u);
        float centres[2] = {20, 40};
        auto obstacles = Named("Envi_forest(Clone)");
        auto mines = Named("Mine(Clone)");
        for (int i = 0; i < 2; ++i) {
            eng::Vec3 e = b.enemysList[static_cast<size_t>(i)]->position();
            EXPECT_GE(e.x, centres[i] - 2);
            EXPECT_LE(e.x, centres[i] + 2);
            // The sign of y tells the lane. The two bands are not mirror images: the upper spans
            // 1.4 to 2.4, the lower -2.1 to -1.5.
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
        // The obstacles opposite the enemies lie at 18 to 22 and 38 to 42, so these windows leave
        // them out and count only the extra ones.
        for (auto* o : obstacles) {
            float x = o->position().x;
            if ((x >= 28 && x <= 31) || (x >= 48 && x <= 51)) ++extra;
        }
        // Unlike an obstacle, a mine has to fall in one of the windows, so one placed beside an
        // enemy fails the test.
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
    // From the first gate at 60, a wave adds 50, a mine field, tower, loot run or boss adds 40,
    // and the finish adds nothing. Seven waves and eight of the others give 60 + 350 + 320 = 730.
    const float gateAfter[] = {110, 160, 200, 250, 290, 330, 380, 420, 470, 510, 550, 600, 640, 690, 730, 730};
    for (int lv = 1; lv <= 16; ++lv) {
        EXPECT_EQ(StagePlan(lv), expected[lv - 1]) << lv;
        // The stages are built in order in one battle, since each starts from the gate the
        // previous one left; skipping one would shift the later positions.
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
    // BuildStage moves the gate, so the old position is kept as the origin for the offsets below.
    float oldGate = b.gatesPosX;
    // Drops the first wave's entries, so that the tower is the only one listed afterwards.
    b.enemysList.clear();
    b.level = 5;
    b.BuildStage();
    EXPECT_TRUE(b.bossLevel);
    auto heals = Named("ExtraHeal(Clone)");
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_FLOAT_EQ(heals[0]->position().x, oldGate + 10);
    ASSERT_EQ(b.enemysList.size(), 1u);
    EXPECT_FLOAT_EQ(b.enemysList[0]->position().x, oldGate + 20);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the name is free.
    EXPECT_EQ(b.enemysList[0]->name.rfind("Tower_forest_", 0), 0u);
    EXPECT_FLOAT_EQ(b.gatesPosX, oldGate + 40);
}

TEST_F(BattleLayout, LootRunHealsABadlyHurtTank) {
    struct Case {
        int hp, startHp, heals;
    };
    // 49 and 50 of 100 straddle the limit: heals appear below half of the starting health, and
    // exactly half gets none.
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
        // The first wave may already have placed mines, so only the increase is tested.
        int before = CountNamed("Mine(Clone)");
        float start = b.gatesPosX;
        b.level = 3;
        b.BuildStage();
        auto mines = Named("Mine(Clone)");
        int pass[2] = {0, 0};
        for (auto* m : mines) {
            float x = m->position().x;
            // The two windows do not touch: with the gate at 60 they are 65.9 to 74.1 and 75.9 to
            // 84.1. First-wave mines, near 30 and 50, fall outside both.
            if (x >= start + 10 - 4.1f && x <= start + 10 + 4.1f) ++pass[0];
            else if (x >= start + 20 - 4.1f && x <= start + 20 + 4.1f) ++pass[1];
        }
        EXPECT_GE(static_cast<int>(mines.size()) - before, 2) << seed;
        EXPECT_GE(pass[0], 1) << seed;
        EXPECT_GE(pass[1], 1) << seed;
        // The two tanks of the first wave are still listed, and the stage appends one at the end.
        ASSERT_EQ(b.enemysList.size(), 3u);
        EXPECT_FLOAT_EQ(b.enemysList.back()->position().x, start + 30);
        EXPECT_FLOAT_EQ(b.gatesPosX, start + 40);
    }
}

TEST_F(BattleLayout, SetEnviOfNothingCreatesNothing) {
    Boot();
    // The whole object list is compared, so a stray object of whatever name would show.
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
    // Five seconds are 300 frames; checking at 290 and 310 leaves ten frames of slack on either
    // side.
    Step(60 * 5 - 10);
    EXPECT_FLOAT_EQ(b.gatesOpenParticles->gameObject().position().x, 0);
    Step(20);
    // SetGates(50) takes the gate from 60 to 110, and the effect must end up there.
    EXPECT_FLOAT_EQ(b.gatesOpenParticles->gameObject().position().x, 110);
}

}  // namespace
}  // namespace game::testing
