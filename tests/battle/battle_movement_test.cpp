/*
 * Drives the tank with a forced stick and checks what follows from it: movement, facing, camera,
 * engine pitch, field borders, crosshair and the pause on lost focus. The tests change controller
 * or scene state, run fixed frames at 60 per second and then read the result, so a change shows
 * only after a Step or Hold.
 */
#include "battle_fixture.h"

namespace game::testing {
namespace {

class BattleMovement : public BattleFixture {
protected:
    // Sets the stick once and then runs the frames, so the tests rely on the forced value lasting
    // until the next Hold.
    void Hold(float h, float v, int frames) {
        bc().tankJoystick->Force({h, v});
        Step(frames);
    }
};

TEST_F(BattleMovement, StickDrivesFacesAndLeads) {
    struct Case {
        float h, v;
        bool left;
        float lead;
    };
    // -0.3 and -0.5 lie on either side of the turning threshold: a slight pull left reverses the
    // tank without turning it. Each case boots anew, so it starts facing right.
    const Case cases[] = {{0, 1, false, 6.5f}, {-0.3f, 0, false, 6.5f}, {-0.5f, 0, true, -4}, {1, 0, false, 6.5f}};
    for (const Case& c : cases) {
        Boot();
        auto& b = bc();
        eng::Vec3 p0 = tank().position();
        Hold(c.h, c.v, 12);
        eng::Vec3 p1 = tank().position();
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
        EXPECT_EQ(b.shootParticlesBlocked, c.left);
        EXPECT_FLOAT_EQ(b.cameraPosX, c.lead);
        EXPECT_EQ(tank().eulerAngles().y, c.left ? 180 : 0);
        EXPECT_EQ(b.moveAnimator->GetInteger("animation"), 1);
        EXPECT_FALSE(b.demoJoustick->activeSelf());
        // A fifth of a second at the tank's speed, give or take a physics step.
        float dist = eng::Distance(p0, p1);
        // Twelve frames are 0.2 s, so a full push at speed 15 covers 3 units, give or take 0.45.
        EXPECT_NEAR(dist, b.tankSpeed * 0.2f * std::sqrt(c.h * c.h + c.v * c.v), b.tankSpeed * 0.03f);
    }
}

TEST_F(BattleMovement, ReleasedStickKeepsFacingAndDropsPitch) {
    Boot();
    auto& b = bc();
    Hold(-1, 0, 10);
    EXPECT_GT(b.engineSound->pitch, 1.1f);
    Hold(0, 0, 1);
    EXPECT_EQ(tank().eulerAngles().y, 180);
    EXPECT_FLOAT_EQ(b.cameraPosX, -4);
    EXPECT_FLOAT_EQ(b.engineSound->pitch, 1.0f);
    EXPECT_EQ(b.moveAnimator->GetInteger("animation"), 0);
}

TEST_F(BattleMovement, PitchRampStopsNearFortyFourHundredths) {
    Boot();
    Hold(1, 0, 40);
    // The window runs from 0.439 to 0.461, which admits both 0.44 and 0.46.
    EXPECT_NEAR(bc().enginePitchDelta, 0.45f, 0.011f);  // 0.44, or one step past it in float
    EXPECT_NEAR(bc().engineSound->pitch, 1 + bc().enginePitchDelta, 1e-6);
}

TEST_F(BattleMovement, CameraFollowsAndHaltsBeforeTheGate) {
    Boot();
    auto& b = bc();
    eng::GameObject* cam = b.cameraMain;
    float x0 = cam->position().x;
    Hold(1, 0, 60);
    EXPECT_GT(cam->position().x, x0 + 5);
    EXPECT_NEAR(cam->position().y, 0, 1e-5);
    // Put the tank within 12 of the gate: the camera stays where it is.
    tank().SetPosition({b.gatesPosX - 12, 0, 0});
    Hold(0, 0, 2);
    float held = cam->position().x;
    // A fifth of full speed for one second is about 3 units, enough to drag a camera that still
    // followed.
    Hold(0.2f, 0, 60);
    EXPECT_FLOAT_EQ(cam->position().x, held);
}

TEST_F(BattleMovement, DeadTankDoesNotDrive) {
    Boot();
    tank().tag = "Dead";
    eng::Vec3 p0 = tank().position();
    // A living tank would cover some ten units in this half second.
    Hold(1, 1, 30);
    EXPECT_LT(eng::Distance(p0, tank().position()), 0.05f);
}

TEST_F(BattleMovement, CrosshairShowsOverALivingTargetOutsideBossWaves) {
    Boot();
    auto& b = bc();
    eng::GameObject* enemy = b.enemysList[0].get();
    b.targetEnemy = enemy;
    Step(1);
    EXPECT_TRUE(b.enemyAim->activeSelf());
    EXPECT_FLOAT_EQ(b.enemyAim->position().y, enemy->position().y - 0.5f);
    b.bossLevel = true;
    Step(1);
    EXPECT_FALSE(b.enemyAim->activeSelf());
    b.bossLevel = false;
    enemy->tag = "Dead";
    Step(1);
    EXPECT_FALSE(b.enemyAim->activeSelf());
    // The living tag is restored first, so that only the destruction can hide the crosshair.
    enemy->tag = "Enemy";
    engine->scene()->Destroy(enemy);
    Step(2);
    EXPECT_FALSE(b.enemyAim->activeSelf());
}

TEST_F(BattleMovement, BordersBoundTheField) {
    Boot();
    // Two seconds at speed 15 would carry a free tank 30 units, well past the border.
    Hold(0, 1, 120);
    EXPECT_LT(tank().position().y, 3.4f);
    Hold(0, -1, 180);
    EXPECT_GT(tank().position().y, -4.0f);
    Hold(-1, 0, 120);
    EXPECT_GT(tank().position().x, -12.0f);
}

TEST_F(BattleMovement, LosingFocusPausesOnce) {
    Boot();
    engine->input.focusLost = true;
    Step(1);
    EXPECT_EQ(engine->timeScale, 0);
    EXPECT_TRUE(bc().PausePopUp->activeSelf());
    engine->input.focusLost = true;  // a second loss while paused must not resume
    Step(1);
    EXPECT_EQ(engine->timeScale, 0);
    EXPECT_TRUE(bc().PausePopUp->activeSelf());
}

}  // namespace
}  // namespace game::testing
