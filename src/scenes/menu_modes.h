#pragma once
// The menu's ways into the other modes: round buttons in the top-left column, under the level badge.
#include "platform/object.h"
#include "platform/scene.h"

namespace game {
class MenuController;
// "Classic" to the garage, and "2 Players" to the cooperative scene when the game has one.
void AddModeButtons(eng::Scene& s, eng::GameObject* parent, MenuController* mc);
}  // namespace game
