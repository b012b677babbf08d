#pragma once
// The classic mode's pictures: "classic_tank_0" .. "classic_tank_5" (whole tanks facing right) and
// "finish_line".
#include "assets/art_raster.h"

namespace game::art {
inline constexpr int kClassicTanks = 6;
void RegisterClassicArt(Registrar& r);
}  // namespace game::art
