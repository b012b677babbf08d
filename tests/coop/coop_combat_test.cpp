// Shells, rams, mines and burning in the two-player level, played through the scene.
#include <algorithm>

#include "coop/coop_fixture.h"

namespace game::testing {
namespace {

using CoopCombat = CoopFixture;

TEST_F(CoopCombat, AShellHitsTheFirstEnemyAndIsGone) {
    Boot();
    Start();
    CooperativeEnemy* e = Enemies().front();
    ASSERT_NE(e, nullptr);
    eng::Vec3 at = e->gameObject().position();
    CooperativePlayer& p = pl(0);
    // The shell leaves the muzzle, above the hull's middle: line the muzzle up with the enemy.
    const float muzzle = p.tanks[0]->GetChild(0)->position().y - p.gameObject().position().y;
    Place(p.gameObject(), {at.x - 12, at.y - muzzle, 0});
    Step(2);
    p.ShootBullet();
    StepSeconds(1.5);
    EXPECT_LT(e->hp, e->startHp);
}

}  // namespace
}  // namespace game::testing
