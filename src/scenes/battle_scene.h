#pragma once
// The campaign battle scene: its templates, its world and its HUD.
namespace game {
void RegisterBattleScene();
}
