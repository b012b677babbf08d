#pragma once
// The main menu scene "Menu": the level map across the six biomes, the tank roster, missions, the shop
// panel, the exchange shop overlay and the rate pop-up.
namespace game {

// Levels on the map: five per biome.
inline constexpr int kMapLevelsPerBiome = 5;
inline constexpr int kMapLevels = 6 * kMapLevelsPerBiome;

void RegisterMenuScene();

}  // namespace game
