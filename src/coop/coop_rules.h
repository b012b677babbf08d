#pragma once
// The numbers of the two-player level that do not need a scene: damage and health from the garage's
// upgrades, the camera's zoom, the chooser's wrap-around and locks.
#include "platform/services.h"

namespace eng {
class ProfileStore;
}

namespace game::coop {

constexpr int kChooserTanks = 6;

// A damage roll R[lo, hi); an empty range gives lo, as Random::R does.
struct Range {
    int lo = 0, hi = 0;
    int Roll(eng::Random& rnd) const { return rnd.R(lo, hi); }
};
// R[base - spread, base + spread) with spread = d / div: the game's rolls around a base value.
constexpr Range Around(int base, int d, int div) { return {base - d / div, base + d / div}; }

// The players' tanks: the garage's "dmg" and "hp", 15 and 150 on a fresh profile.
int PlayerDmg(const eng::ProfileStore& store);
int PlayerHp(const eng::ProfileStore& store);
// What a player deals: a shell, a ram of an enemy; and what a mine takes from the player.
inline Range PlayerBulletRange(int dmg) { return Around(dmg, dmg, 3); }
inline Range RamRange(int dmg) { return Around(dmg / 2, dmg, 3); }
inline Range MineRange(int dmg) { return Around(dmg, dmg, 3); }

// The enemies: half the players' damage and health, 7 and 60 without the keys.
int EnemyDmg(const eng::ProfileStore& store);
int EnemyHp(const eng::ProfileStore& store);
// An enemy shell's damage value: two thirds of the players' "dmg", 10 without it.
int EnemyBulletDmg(const eng::ProfileStore& store);
inline Range EnemyBulletRange(int bulletDmg) { return Around(bulletDmg, bulletDmg, 3); }
inline Range EnemyBodyRange(int enemyDmg) { return Around(enemyDmg / 2, enemyDmg, 3); }
inline Range BurnTickRange(int enemyDmg) { return Around(enemyDmg / 3, enemyDmg, 6); }

// A bar's fill: empty when there is no full health to measure against.
float FillOf(int hp, int startHp);

// Orthographic size: 15 on a tall screen (height / width over 0.6), 12 on a wide one.
float CameraSize(int screenW, int screenH);

// The chooser's index after a step: one past either end wraps to the other.
int WrapTank(int index);
// Tank 0 is always free; tank j when the garage has reached it.
bool TankUnlocked(int tank, int garageProgress);

}  // namespace game::coop
