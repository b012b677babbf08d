#pragma once
// The game's pictures, painted by code at start-up. RegisterArt(false) registers the same names and sizes
// without painters, for headless runs.
#include "platform/math.h"

namespace game {

void RegisterArt(bool paint);

// Where the parts of player tank i meet, so the code places the turret where the painter put the hull's
// turret ring. World units, y up.
struct TankArtLayout {
    eng::Vec2 turretMount;  // turret pivot relative to the body's pivot (the body sprite's centre)
    eng::Vec2 muzzle;       // barrel tip relative to the turret pivot, turret unrotated (facing right)
    float barrelSpread;     // vertical distance between the two barrels of a twin gun, 0 for one barrel
};
TankArtLayout GetTankArtLayout(int tank);  // tank 0..11; others clamp

// Muzzle of the whole-tank sprites (enemy_*, boss_*, tower_*) relative to their pivot, facing right.
eng::Vec2 EnemyArtMuzzle(int kind);  // 0..2 enemy tanks, 3 tower_0, 4 tower_1, 5 boss

}  // namespace game
