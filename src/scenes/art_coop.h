/*
 * Declares the registration step for one art group, which works through the caller's Registrar.
 */
#pragma once
#include "scenes/art_raster.h"

namespace game::art {
void RegisterCoopArt(Registrar& r);
}
