// The level-up skills' card icons (128 x 128, full colour on the cards' dark discs) and the rune of the
// level-up burst.
#include <string>

#include "assets/art_raster.h"

namespace game::art {
namespace {

// Paints each icon in 128-unit design coordinates by stacking shapes back to front, so a later
// Draw covers an earlier one and the order of the calls is part of the picture. The small helpers
// either return a shape for the caller to style or draw a finished motif, and PaintSkill combines
// them after matching the skill's name. RegisterSkillArt hands over one painter per name, so its
// list and PaintSkill's comparisons must use the same spelling. The styles are shared constants:
// each chained call returns a changed copy.
const Style kGold = Style(Hex(0xffc93a)).Ln(Hex(0x4a2a08)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kSteel = Style(Hex(0xc8d2dc)).Ln(Hex(0x1e2630)).W(3).Shade(0.3f, 0.35f).Gloss(0.5f);
const Style kRed = Style(Hex(0xf0463a)).Ln(Hex(0x4a0a0a)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kGreen = Style(Hex(0x52d45a)).Ln(Hex(0x0e3a12)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kBlue = Style(Hex(0x4aa8ff)).Ln(Hex(0x0a2248)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kCyan = Style(Hex(0x8ff0ff)).Ln(Hex(0x0a3848)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kOrange = Style(Hex(0xff8a2a)).Ln(Hex(0x4a1a04)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
const Style kPurple = Style(Hex(0xb07aff)).Ln(Hex(0x2a0a4a)).W(3).Shade(0.3f, 0.3f).Gloss(0.5f);
// No gloss here: the streak mixes towards white and would hardly show on this fill.
const Style kWhiteS = Style(Hex(0xf4f6fa)).Ln(Hex(0x1e2630)).W(3).Shade(0.2f, 0.25f);

// A shell lying along `angle` (radians, clockwise since y points down), nose forward.
auto Shell(float cx, float cy, float len, float r, float angle) {
    // The tapered nose starts at 0.1 len, inside the body that runs to 0.15 len, so the joint
    // leaves no gap. Its end circle is set back by its own radius, so the tip lands on cx + len /
    // 2: with cx 62, len 76 and r 13 it is centred at 96.1 with radius 3.9 and ends at 100.
    auto body = Union(RRect(cx - len * 0.5f, cy - r, cx + len * 0.15f, cy + r, r * 0.2f),
                      Capsule(cx + len * 0.1f, cy, cx + len * 0.5f - r * 0.3f, cy, r, r * 0.3f));
    return Rotate(body, cx, cy, angle);
}
// The gold casing covers the rear 28% of the length. It turns by the same angle about the same
// centre as the shell, which keeps the two aligned.
void PaintShell(Canvas& c, float cx, float cy, float len, float r, float angle, const Style& tip) {
    Draw(c, Shell(cx, cy, len, r, angle), tip);
    Draw(c, Rotate(RRect(cx - len * 0.5f, cy - r, cx - len * 0.22f, cy + r, r * 0.2f), cx, cy, angle), kGold);
}
// Move scales about the origin before shifting, so dx and dy are offsets, not a centre. The
// outline width comes from the style and the canvas scale, so a smaller k does not thin it.
auto Bolt(float dx, float dy, float k) {
    return Move(Poly({{74, 8}, {30, 70}, {60, 70}, {48, 120}, {98, 52}, {68, 52}, {84, 8}}, 3), dx, dy, k);
}
auto Flame(float dx, float dy, float k) {
    // One union gets one outline; drawn separately, the parts would show dark lines where they
    // meet.
    auto f = Union(Union(Circle(64, 84, 32), Poly({{34, 76}, {52, 40}, {64, 8}, {80, 44}, {96, 74}}, 6)),
                   Poly({{84, 64}, {100, 30}, {104, 74}}, 3));
    return Move(f, dx, dy, k);
}
void PaintFlame(Canvas& c, float dx, float dy, float k) {
    Draw(c, Flame(dx, dy, k), kOrange);
    // The core takes the same dx, dy and k as the flame, so it stays in place within it at any
    // size.
    Draw(c, Move(Union(Circle(64, 92, 16), Poly({{50, 88}, {64, 54}, {78, 88}}, 3)), dx, dy, k),
         Style(Hex(0xffe060)).W(0).Shade(0.2f, 0.1f));
}
auto ShieldShape(float dx, float dy, float k) {
    return Move(Poly({{24, 22}, {64, 12}, {104, 22}, {100, 66}, {64, 116}, {28, 66}}, 8), dx, dy, k);
}
auto HeartShape(float dx, float dy, float k) {
    // The triangle fills the notch under the two lobes and forms the point.
    return Move(Union(Union(Circle(44, 46, 28), Circle(84, 46, 28)), Poly({{18, 58}, {110, 58}, {64, 112}}, 6)), dx, dy,
                k);
}
// Arms are 0.68 r thick, but the corner radius stays 3 whatever the size.
void Plus(Canvas& c, float cx, float cy, float r, const Style& st) {
    Draw(c,
         Union(RRect(cx - r, cy - r * 0.34f, cx + r, cy + r * 0.34f, 3),
               RRect(cx - r * 0.34f, cy - r, cx + r * 0.34f, cy + r, 3)),
         st);
}
// x is the left edge, y the middle and h half the height; the tip reaches x + 1.2 h.
void Chevron(Canvas& c, float x, float y, float h, const Style& st) {
    Draw(c,
         Poly({{x, y - h},
               {x + h * 0.45f, y - h},
               {x + h * 1.2f, y},
               {x + h * 0.45f, y + h},
               {x, y + h},
               {x + h * 0.75f, y}},
              3),
         st);
}
void Gem(Canvas& c, float cx, float cy, float r) { PaintCoinAt(c, cx, cy, r); }

void PaintSkill(Canvas& c, const std::string& n) {
    if (n == "Shoot_Rate") {
        // Each chevron is 36 wide but steps by only 30: they nest, leaving 16.5 between neighbours
        // along a row.
        for (int k = 0; k < 3; ++k) Chevron(c, 14 + 30 * static_cast<float>(k), 64, 30, kOrange);
    } else if (n == "Bullet_3") {
        // Negative angles lift the nose, so the outer shells fan apart; the middle one comes last
        // to lie on top.
        PaintShell(c, 70, 34, 60, 10, -0.35f, kSteel);
        PaintShell(c, 70, 94, 60, 10, 0.35f, kSteel);
        PaintShell(c, 62, 64, 76, 13, 0, kSteel);
    } else if (n == "Speed") {
        for (int k = 0; k < 3; ++k) {
            float y = 40 + 24 * static_cast<float>(k);
            // The comparison adds 10 for the middle line only, which starts at 22 instead of 12.
            // Its far end runs under the dial, so the dial is drawn afterwards.
            Draw(c, Capsule(12 + 10 * static_cast<float>(k == 1), y, 54, y, 5), kCyan);
        }
        Draw(c, Circle(84, 64, 34), kWhiteS);
        Draw(c, Ring(84, 64, 24, 3), Flat(Hex(0x1e2630)));
        Draw(c, Capsule(84, 64, 100, 48, 4), kRed);
        Draw(c, Circle(84, 64, 6), Flat(Hex(0x1e2630)));
    } else if (n == "Drop") {
        Draw(c, RRect(22, 64, 106, 116, 8), Style(Hex(0xa0622a)).Ln(Hex(0x3a1a08)).W(3).Shade(0.2f, 0.3f));
        Draw(c, RRect(18, 54, 110, 72, 6), Style(Hex(0xc07a3a)).Ln(Hex(0x3a1a08)).W(3).Shade(0.2f, 0.3f));
        Draw(c, RRect(56, 56, 72, 82, 3), kGold);
        Gem(c, 46, 34, 20);
        Gem(c, 84, 28, 17);
    } else if (n == "Vampire") {
        Draw(c, HeartShape(4, 6, 0.9f), kRed);
        Draw(c, Poly({{46, 58}, {56, 58}, {51, 82}}, 1), kWhiteS);
        Draw(c, Poly({{72, 58}, {82, 58}, {77, 82}}, 1), kWhiteS);
        Draw(c, Circle(98, 100, 12), kRed);
    } else if (n == "Ability_speed") {
        Draw(c, Circle(64, 66, 48), kWhiteS);
        Draw(c, Ring(64, 66, 40, 3), Flat(Hex(0x8090a0)));
        // These offsets centre the scaled bolt on the dial: x runs from about 42 to 87 and y from
        // about 29 to 103, around (64, 66).
        Draw(c, Bolt(22, 24, 0.66f), kGold);
        Draw(c, RRect(56, 6, 72, 20, 3), kSteel);
    } else if (n == "Crit") {
        Draw(c, Poly(StarPts(64, 64, 8, 58, 30, -0.39f), 2), kRed);
        // Eight points lie 0.785 apart and the red star is turned by half that, so these points
        // fall in its valleys. At radius 36 against 30 they show between the red ones.
        Draw(c, Poly(StarPts(64, 64, 8, 36, 20, 0), 1), Style(Hex(0xffe060)).W(0).Shade(0.2f, 0.1f));
        Draw(c, Ring(64, 64, 12, 3), Flat(Hex(0x4a0a0a)));
    } else if (n == "Rikoshet") {
        Draw(c, ShieldShape(-14, 0, 1), kSteel);
        Draw(c, Capsule(122, 30, 76, 58, 5), Flat(Hex(0xffe060)));
        Draw(c, Capsule(76, 58, 122, 96, 5), Flat(Hex(0xffe060)));
        // Covers the bend where the two strokes meet.
        Draw(c, Poly(StarPts(74, 58, 5, 14, 6), 1), Flat(kWhite));
    } else if (n == "MaxHp") {
        Draw(c, HeartShape(-2, 8, 0.88f), kRed);
        Draw(c, Poly({{94, 8}, {122, 40}, {104, 40}, {104, 64}, {84, 64}, {84, 40}, {66, 40}}, 3), kGreen);
    } else if (n == "MineShield") {
        Draw(c, Circle(64, 82, 30), Style(Hex(0x505860)).Ln(Hex(0x101418)).W(3).Shade(0.3f, 0.3f));
        for (int k = 0; k < 3; ++k) {
            float x = 44 + 20 * static_cast<float>(k);
            Draw(c, RRect(x - 5, 46, x + 5, 60, 2), kRed);
        }
        Draw(c, Ring(64, 64, 56, 6), kBlue);
        // The bar's half length of 56 is the ring's middle radius, so its ends land within the 50
        // to 62 band. The negative angle makes it rise to the right.
        Draw(c, Rotate(RRect(8, 60, 120, 70, 4), 64, 64, -0.785f), kBlue);
    } else if (n == "FlameShield") {
        PaintFlame(c, 14, 12, 0.78f);
        Draw(c, Ring(64, 64, 56, 6), kBlue);
        Draw(c, Rotate(RRect(8, 60, 120, 70, 4), 64, 64, -0.785f), kBlue);
    } else if (n == "Heal_20") {
        Draw(c, RRect(16, 30, 112, 110, 14), kWhiteS);
        Draw(c, RRect(46, 16, 82, 34, 6), kSteel);
        Plus(c, 64, 70, 28, kGreen);
    } else if (n == "AddBullet") {
        PaintShell(c, 78, 46, 70, 12, 0, kSteel);
        PaintShell(c, 52, 84, 70, 12, 0, kSteel);
    } else if (n == "Shield") {
        Draw(c, ShieldShape(0, 0, 1), kBlue);
        // A quarter-opaque white over the right half, letting the blue show through.
        Draw(c, Poly({{64, 26}, {90, 32}, {87, 64}, {64, 98}}, 3), Flat(WithA(kWhite, 0.25f)));
        Draw(c, Circle(98, 100, 20), kWhiteS);
        Draw(c, Capsule(98, 100, 98, 88, 3), Flat(Hex(0x1e2630)));
        Draw(c, Capsule(98, 100, 106, 104, 3), Flat(Hex(0x1e2630)));
    } else if (n == "BurnBullet") {
        PaintFlame(c, 28, -4, 0.62f);
        PaintShell(c, 56, 86, 84, 14, -0.5f, kRed);
    } else if (n == "Taran") {
        Draw(c, RRect(8, 50, 78, 96, 10), Style(Hex(0x6a8a4a)).Ln(Hex(0x1a2410)).W(3).Shade(0.3f, 0.3f));
        Draw(c, RRect(78, 42, 96, 104, 4), kSteel);
        for (int k = 0; k < 3; ++k) {
            // Spikes sit at y 50, 73 and 96, with their bases on the plate's right edge at x 96.
            float y = 50 + 23 * static_cast<float>(k);
            Draw(c, Poly({{96, y - 9}, {122, y}, {96, y + 9}}, 1), kSteel);
        }
        Draw(c, Poly(StarPts(108, 28, 6, 18, 8), 1), Flat(Hex(0xffe060)));
    } else if (n == "ElectricBullet") {
        PaintShell(c, 50, 84, 80, 13, -0.5f, kCyan);
        Draw(c, Bolt(44, -2, 0.62f), kGold);
    } else if (n == "FireBullet") {
        PaintShell(c, 50, 84, 80, 13, -0.5f, kOrange);
        // Drawn after the shell, unlike in BurnBullet, so the flame's base, near y 64, covers the
        // nose at about (85, 65).
        PaintFlame(c, 52, 0, 0.55f);
    } else if (n == "Heal_30") {
        Draw(c, HeartShape(0, 4, 1), kGreen);
        Plus(c, 64, 58, 22, kWhiteS);
    } else {
        // An unmatched name still gets a picture, this star, and raises no error.
        Draw(c, Poly(StarPts(64, 64, 5, 56, 24), 3), kPurple);
    }
}

// A glowing rune: a ring with a crossed glyph, white so the effect tints it.
void PaintRune(Canvas& c) {
    // Full strength up to radius 18, then fading to nothing at 30, just inside the 64-pixel
    // canvas.
    Soft(c, Circle(32, 32, 18), WithA(kWhite, 0.5f), 0, 12, true);
    Draw(c, Ring(32, 32, 19, 2.5f), Flat(kWhite));
    Draw(c, Capsule(32, 16, 32, 48, 2.5f), Flat(kWhite));
    // The diagonals reach about 15 from the centre and stop short of the ring's inner edge at
    // 16.5, while the upright reaches 18.5 and joins it.
    Draw(c, Capsule(22, 24, 42, 40, 2.2f), Flat(kWhite));
    Draw(c, Capsule(42, 24, 22, 40, 2.2f), Flat(kWhite));
}

}  // namespace

void RegisterSkillArt(Registrar& r) {
    static const char* const names[] = {"Shoot_Rate",    "Bullet_3",       "Speed",      "Drop",   "Vampire",
                                        "Ability_speed", "Crit",           "Rikoshet",   "MaxHp",  "MineShield",
                                        "FlameShield",   "Heal_20",        "AddBullet",  "Shield", "BurnBullet",
                                        "Taran",         "ElectricBullet", "FireBullet", "Heal_30"};
    for (const char* n : names) {
        std::string name = n;
        // The name is captured by value because the local string ends with each turn of the loop,
        // while the painter may be called later.
        r.Add("skill_" + name, 128, 128, 100, [name](Canvas& c) { PaintSkill(c, name); });
    }
    r.Add("fx_rune", 64, 64, 64, PaintRune);
}

}  // namespace game::art
