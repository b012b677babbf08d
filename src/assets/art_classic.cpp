// The classic mode's pictures: its six garage tanks, the finish line and the confetti bits.
#include "assets/art_classic.h"

#include <string>

#include "assets/art_raster.h"
#include "assets/art_vehicle.h"

namespace game::art {

namespace {

// Six tanks that read apart at a glance: a light scout, a desert raider, a twin-gun brawler, a heavy with
// hazard skirts, a snow hunter with a long gun, and the gold flagship.
VehicleLook ClassicLook(int i) {
    VehicleLook v;
    v.seed = 101 + i * 13;
    switch (i) {
        case 0:  // scout: short and green
            v.hull = 0x5f8a3a, v.accent = 0x7ea64e, v.len = 240, v.hullH = 30, v.trackH = 50, v.wheels = 4;
            v.hullShape = 0, v.turret = 0, v.turW = 104, v.turH = 44, v.barLen = 96, v.barR = 6, v.deco = 1024;
            break;
        case 1:  // raider: sand, wedge hull, camo
            v.hull = 0xc9a35e, v.accent = 0x9d7c42, v.len = 262, v.hullH = 30, v.trackH = 52, v.wheels = 5;
            v.hullShape = 2, v.skirt = 0, v.turret = 1, v.turW = 112, v.turH = 44, v.barLen = 124, v.barR = 5.5f;
            v.deco = 1;
            break;
        case 2:  // brawler: blue, twin guns with brakes
            v.hull = 0x3f6fa8, v.accent = 0x2d5282, v.len = 272, v.hullH = 36, v.trackH = 56, v.wheels = 5;
            v.hullShape = 1, v.skirt = 2, v.turret = 2, v.turW = 124, v.turH = 52, v.barrels = 2, v.barLen = 104;
            v.barR = 6, v.muzzle = 1, v.deco = 512;
            break;
        case 3:  // heavy: dark steel, hazard skirts, spikes
            v.hull = 0x4a4e54, v.accent = 0xe0b020, v.len = 292, v.hullH = 40, v.trackH = 60, v.wheels = 6;
            v.hullShape = 1, v.turret = 4, v.turW = 132, v.turH = 56, v.barLen = 112, v.barR = 8.5f, v.muzzle = 4;
            v.deco = 2 | 32;
            break;
        case 4:  // hunter: white and red, long rail gun
            v.hull = 0xdfe6ec, v.accent = 0xc0392b, v.len = 284, v.hullH = 32, v.trackH = 54, v.wheels = 6;
            v.hullShape = 5, v.turret = 3, v.turW = 138, v.turH = 42, v.barLen = 150, v.barR = 5.5f, v.muzzle = 3;
            v.mountF = 0.42f;
            break;
        default:  // flagship: crimson with gold trim, heavy bell gun
            v.hull = 0x8e1f2a, v.accent = 0xd4a52a, v.len = 296, v.hullH = 40, v.trackH = 60, v.wheels = 6;
            v.hullShape = 3, v.turret = 2, v.turW = 136, v.turH = 56, v.barLen = 128, v.barR = 8, v.muzzle = 2;
            v.deco = 4 | 512;
            break;
    }
    return v;
}

// A chequered banner on two posts, 64 x 512 at 64 per unit: the whole height of the field.
void PaintFinishLine(Canvas& c) {
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 4; ++col) {
            float x = 8 + 12 * static_cast<float>(col), y = 16 + 15 * static_cast<float>(row);
            Draw(c, RRect(x, y, x + 12, y + 15, 0), Flat((row + col) % 2 ? Hex(0x1b1820) : Hex(0xf4f4f0)));
        }
    Draw(c, RRect(2, 4, 10, 508, 3), Style(Hex(0xd8d8d8)).W(2).Gloss(0.4f));
    Draw(c, RRect(54, 4, 62, 508, 3), Style(Hex(0xd8d8d8)).W(2).Gloss(0.4f));
}

// A raised button face, 256 x 96: green when the coins reach the price, grey when they do not.
void PaintUpgradeButton(Canvas& c, unsigned face, unsigned lip) {
    Draw(c, RRect(4, 12, 252, 92, 22), Style(Hex(lip)).W(3));
    Draw(c, RRect(4, 4, 252, 80, 22), Style(Hex(face)).W(3).Gloss(0.35f).Shade(0.2f, 0.3f));
}

}  // namespace

void RegisterClassicArt(Registrar& r) {
    bool bleed = r.bleed, front = r.front;
    r.bleed = false;
    r.front = true;
    for (int i = 0; i < kClassicTanks; ++i) {
        VehicleLook v = ClassicLook(i);
        r.Add("classic_tank_" + std::to_string(i), 300, 168, 90, [v](Canvas& c) { PaintVehicle(c, v, 4); });
    }
    r.Add("finish_line", 64, 512, 64, PaintFinishLine);
    r.Add("classic_btn_ready", 256, 96, 100, [](Canvas& c) { PaintUpgradeButton(c, 0x4cc850, 0x2a7a2e); });
    r.Add("classic_btn_locked", 256, 96, 100, [](Canvas& c) { PaintUpgradeButton(c, 0x7a8498, 0x4a5262); });
    r.bleed = bleed, r.front = front;
}

}  // namespace game::art
