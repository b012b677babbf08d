#pragma once
#include <string>
#include <vector>

namespace game {
// Registers every scene of the game with the engine.
void RegisterAllScenes();
// The names of the game's scenes (tests may register more).
std::vector<std::string> GameSceneNames();
// The scene the game starts in.
std::string FirstScene();
}  // namespace game
