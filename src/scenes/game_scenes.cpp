#include "scenes/game_scenes.h"

#include "scenes/battle_scene.h"

namespace game {

void RegisterAllScenes() { RegisterBattleScene(); }

std::vector<std::string> GameSceneNames() { return {"Battle"}; }

std::string FirstScene() { return "Battle"; }

}  // namespace game
