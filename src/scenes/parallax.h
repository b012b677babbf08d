#pragma once
#include <vector>

#include "platform/object.h"

namespace game {

// Keeps a row of tiles under the camera, moving at `factor` of the camera's speed (0: fixed to the
// camera, 1: fixed to the world).
class Parallax : public eng::Behaviour {
    ENG_BEHAVIOUR(Parallax)
public:
    eng::Ref<eng::GameObject> cameraObj;
    float factor = 0.5f;
    float tileWidth = 20;
    float y = 0;
    std::vector<eng::GameObject*> tiles;
    void Update() override;
};

}  // namespace game
