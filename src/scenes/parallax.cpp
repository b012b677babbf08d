#include "scenes/parallax.h"

#include <cmath>

namespace game {

const eng::MethodTable& Parallax::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void Parallax::Update() {
    if (!cameraObj || tiles.empty()) return;
    float cx = cameraObj->position().x;
    float base = cx * (1 - factor);
    // The tile under the camera and its neighbours.
    float rel = cx - base;
    float first = std::floor(rel / tileWidth) - static_cast<float>(tiles.size() / 2);
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->SetPosition({base + (first + static_cast<float>(i)) * tileWidth + tileWidth * 0.5f, y, 0});
}

}  // namespace game
