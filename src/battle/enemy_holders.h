#pragma once
// Groups of prepared, inactive enemy variants: a holder switches on the ones that take part.
#include "platform/object.h"

namespace game {

// One variant at random; in its cooperative form three draws, stacked one above the other.
class EnemyTankHolder : public eng::Behaviour {
    ENG_BEHAVIOUR(EnemyTankHolder)
public:
    bool cooperative = false;
    void Start() override;
};

// The tower of the classic run's stage: one child per stage, in stage order.
class EnemyTowerHolder : public eng::Behaviour {
    ENG_BEHAVIOUR(EnemyTowerHolder)
public:
    // The classic run's stage index; its stage select points this at its own value. None means stage 0.
    static inline const int* stage = nullptr;
    void Start() override;
};

}  // namespace game
