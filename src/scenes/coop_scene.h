#pragma once
// The two-player level.
namespace game {
void RegisterCoopScene();
}
