/*
 * Declares the call that adds the co-op sprites to a registrar.
 */
#pragma once
#include "assets/art_raster.h"

namespace game::art {
void RegisterCoopArt(Registrar& r);
}
