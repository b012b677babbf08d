#include "scenes/game_scenes.h"

#include "scenes/battle_scene.h"
#include "scenes/coop_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/upgrade_scene.h"

namespace game {

void RegisterAllScenes() {
    RegisterBattleScene();
    RegisterCoopScene();
    RegisterMenuScene();
    RegisterUpgradeScene();
}

std::vector<std::string> GameSceneNames() { return {"Battle", "Menu", "Upgrade", "Cooperative"}; }

std::string FirstScene() { return "Menu"; }

}  // namespace game
