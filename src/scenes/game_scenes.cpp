/*
 * Fixes which scenes the game has: one function registers them with the engine, one lists nine
 * scene names, and one gives the starting scene, "Menu", which is also in that list.
 */
#include "scenes/game_scenes.h"

#include "scenes/battle_scene.h"
#include "scenes/classic_scenes.h"
#include "scenes/coop_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/upgrade_scene.h"

namespace game {

void RegisterAllScenes() {
    RegisterBattleScene();
    RegisterCoopScene();
    RegisterMenuScene();
    RegisterUpgradeScene();
    RegisterGarageScene();
    RegisterLevelsScene();
    RegisterClassicRunScenes();
    RegisterFirstPlayerScene();
}

std::vector<std::string> GameSceneNames() {
    return {"Battle", "Menu", "Upgrade", "Garage", "Levels", "Classic", "Survival", "FirstPlayer", "Cooperative"};
}

std::string FirstScene() { return "Menu"; }

}  // namespace game
