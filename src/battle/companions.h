#pragma once
// Small components the level's templates carry, and the follow camera and aim marker.
#include <vector>

#include "platform/object.h"
#include "platform/sprite.h"

namespace game {

// Sprite choices carried by objects made by the dozen: in recycled memory.
using SpriteList = std::vector<eng::SpriteId, eng::pool::Alloc<eng::SpriteId>>;

// At creation, switches on one of its children: the alternative looks of an obstacle.
class EnviChildActivator : public eng::Behaviour {
    ENG_BEHAVIOUR(EnviChildActivator)
public:
    void Awake() override;
};

// At creation, shows one of its sprites at random.
class SpriteRandomizer : public eng::Behaviour {
    ENG_BEHAVIOUR(SpriteRandomizer)
public:
    SpriteList sprites;
    void Awake() override;
};

// At creation, shows the mine picture of the biome being played.
class MineController : public eng::Behaviour {
    ENG_BEHAVIOUR(MineController)
public:
    SpriteList sprites;  // one per biome
    void Awake() override;
};

// At creation, switches on one of its first three children.
class CoinsHolder : public eng::Behaviour {
    ENG_BEHAVIOUR(CoinsHolder)
public:
    void Awake() override;
};

// A camera that follows one target by itself (scenes other than the campaign battle).
class CameraController : public eng::Behaviour {
    ENG_BEHAVIOUR(CameraController)
public:
    eng::Ref<eng::GameObject> target;
    void Awake() override;
    void FixedUpdate() override;
};

// A marker that puts itself back ahead of its parent when it leaves the view.
class AimController : public eng::Behaviour {
    ENG_BEHAVIOUR(AimController)
public:
    eng::Ref<eng::GameObject> mainController;
    void Awake() override;
    void OnBecameInvisible() override;
};

}  // namespace game
