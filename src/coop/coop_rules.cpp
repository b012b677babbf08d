/*
 * Turns the saved upgrades and the screen's shape into the level's numbers. These are plain
 * functions without state, and the damage and health ones read the profile afresh on each call.
 */
#include "coop/coop_rules.h"

#include "platform/profile_store.h"
#include "shell/profile_keys.h"

namespace game::coop {

int PlayerDmg(const eng::ProfileStore& store) { return store.HasKey(keys::dmg) ? store.GetInt(keys::dmg) : 15; }
int PlayerHp(const eng::ProfileStore& store) { return store.HasKey(keys::hp) ? store.GetInt(keys::hp) : 150; }

int EnemyDmg(const eng::ProfileStore& store) { return store.HasKey(keys::dmg) ? store.GetInt(keys::dmg) / 2 : 7; }
int EnemyHp(const eng::ProfileStore& store) { return store.HasKey(keys::hp) ? store.GetInt(keys::hp) / 2 : 60; }

int EnemyBulletDmg(const eng::ProfileStore& store) {
    if (!store.HasKey(keys::dmg)) return 10;
    const int d = store.GetInt(keys::dmg);
    // Dividing first rounds the result up: 20 gives 20 - 6 = 14.
    return d - d / 3;
}

float FillOf(int hp, int startHp) {
    if (startHp <= 0) return 0;
    float f = static_cast<float>(hp) / static_cast<float>(startHp);
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

float CameraSize(int screenW, int screenH) {
    if (screenW <= 0) return 15;
    // 1920 x 1080 gives 5.6 and so 12; 1024 x 768 gives 7.5 and so 15.
    return static_cast<float>(screenH) / static_cast<float>(screenW) * 10 > 6 ? 15.0f : 12.0f;
}

int WrapTank(int index) {
    // The remainder keeps its sign in C++: a step back from 0 gives -1, which becomes 5.
    index %= kChooserTanks;
    return index < 0 ? index + kChooserTanks : index;
}

bool TankUnlocked(int tank, int garageProgress) { return tank == 0 || tank <= garageProgress; }

}  // namespace game::coop
