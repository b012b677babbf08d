#pragma once
// What an enemy unit (tank, tower, boss, holder) needs of the mode it fights in. The campaign's
// BattleController and the classic run's MainBattleController each implement it, so a unit works in any
// scene without knowing which mode it is in.
#include "platform/object.h"

namespace eng {
class Scene;
}

namespace game {

class EnemyHost {
public:
    virtual ~EnemyHost() = default;

    // The tank the units fight, while it is still there (null once it is gone).
    virtual eng::GameObject* HostTarget() = 0;
    // True once the fight is over for the units: the tank destroyed or the run finished. Units hold fire.
    virtual bool HostTargetDown() const = 0;

    // What the player's shells carry: base damage, the electric and fire charges, the burn chance in
    // percent, and whether kills may drop an extra coin.
    virtual int HostPlayerDmg() const = 0;
    // The units' strength level; below 0 they take the campaign's chosen map level from the profile.
    virtual int HostLevel() const { return -1; }
    virtual bool HostElectricBullet() const { return false; }
    virtual bool HostFireBullet() const { return false; }
    virtual int HostBurnChance() const { return 5; }
    virtual bool HostDropsCoins() const { return false; }

    // A unit came into view (it may be targeted) or left it.
    virtual void HostEnemyInView(eng::GameObject& /*enemy*/) {}
    virtual void HostEnemyOutOfView(eng::GameObject& /*enemy*/) {}
    // A unit died: the mode counts it (waves, kills).
    virtual void HostEnemyKilled(eng::GameObject& enemy) = 0;
    // The loot rule's health test: the tank is below half of its full health.
    virtual bool HostTankHurt() const = 0;
};

// The host of a scene: a behaviour implementing EnemyHost on the object named "BattleController" (the
// player's tank in every mode that fights these units). Null when the scene has none.
EnemyHost* FindEnemyHost(eng::Scene& scene);

}  // namespace game
