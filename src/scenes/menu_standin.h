#pragma once
// A plain "Menu" scene to come back to between battles: the balances and a button back into battle.
namespace game {
void RegisterMenuStandInScene();
}
