#pragma once
// The campaign battle scene: its templates, its world and its HUD.
#include <array>

#include "platform/object.h"

namespace game {
void RegisterBattleScene();

// What the other modes borrow of the battle's content: the enemy units by template set (0 forest, 1
// desert, 2 gray, 3 snow, 4 lava), their towers, the field's borders and obstacles by biome, the mine, the
// damage number and the player's shells, from the current game context.
struct BattleContent {
    std::array<std::array<const eng::Template*, 3>, 5> enemies{};
    std::array<std::array<const eng::Template*, 2>, 5> towers{};
    std::array<const eng::Template*, 6> limitsUp{}, limitsDown{}, envi{};
    const eng::Template *mine = nullptr, *hitText = nullptr, *bullet = nullptr, *fireBall = nullptr;
};
BattleContent SharedBattleContent();
// The six biomes' skies, far layers and ground under `holder` ("Bg_forest", ...), all inactive.
void BuildBiomeBackdrops(eng::Scene& s, eng::GameObject* holder, eng::GameObject* cam);
}
