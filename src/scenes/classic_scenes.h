#pragma once
// The classic mode's scenes: "Garage", "Levels", "Classic" (the run), "Survival" and "FirstPlayer".
namespace game {
void RegisterGarageScene();
void RegisterLevelsScene();
void RegisterClassicRunScenes();  // "Classic" and "Survival"
void RegisterFirstPlayerScene();
}  // namespace game
