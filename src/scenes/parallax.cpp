#include "scenes/parallax.h"

#include <cmath>

#include "platform/engine.h"

namespace game {

const eng::MethodTable& Parallax::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void Parallax::Update() {
    // Where the tiles go depends on this frame's camera alone, and only a drawn frame shows them: with
    // nothing drawing, they wait, and the first frame that draws places them.
    if (!engine().renderer || !cameraObj || tiles.empty()) return;
    float cx = cameraObj->position().x;
    float base = cx * (1 - factor);
    // Tiles centred on the one nearest the camera, so the view never reaches past the row's ends.
    float rel = cx - base;
    float k = std::round(rel / tileWidth);
    float half = static_cast<float>(tiles.size() - 1) * 0.5f;
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->SetPosition({base + (k + static_cast<float>(i) - half) * tileWidth, y, 0});
}

}  // namespace game
