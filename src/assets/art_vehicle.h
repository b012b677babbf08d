#pragma once
// A tank design of any mode, painted whole (hull, tracks, turret and gun) by the vehicle painter.
#include "assets/art_raster.h"

namespace game::art {

struct VehicleLook {
    unsigned hull = 0x6f7f34, accent = 0x8f9d4a;
    float len = 270, hullH = 34, trackH = 54;
    int wheels = 5;
    int hullShape = 0;  // 0 .. 5
    int skirt = 1;      // 0 bare, 1 plate, 2 segments
    int turret = 0;     // 0 .. 4
    float turW = 118, turH = 48;
    float mountF = 0.45f;
    int barrels = 1;
    float barLen = 120, barR = 6.5f;
    int muzzle = 0;     // 0 plain, 1 brake, 2 bell, 3 rings, 4 fume extractor
    unsigned deco = 0;  // 1 camo, 2 hazard, 4 gold, 32 spikes, 512 plates, 1024 antenna, 2048 rust
    int seed = 1;
};

// Fitted to the canvas with `pad` pixels clear on each side, facing right.
void PaintVehicle(Canvas& c, const VehicleLook& v, float pad);

}  // namespace game::art
