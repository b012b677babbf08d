// Screen-space pictures: nine-slice panels and buttons, discs, the drive stick, icons and tutorial art.
// Most are white so the UI code can tint them.
#include <string>

#include "assets/art_raster.h"

namespace game::art {
namespace {

// Pictograms: white with a soft dark edge so they read on any button colour.
const Style kIcon = Style(kWhite).Ln(WithA(Hex(0x141a28), 0.6f)).W(3).Shade(0.0f, 0.16f).Rim(0.06f, 6);

// The shadow goes down first. Its bottom at 124 lies below the face's 119, so it shows as a band
// under the panel. The corner curve ends at 5 + 30 = 35, inside the 40 given at registration,
// which keeps it out of the part that stretches.
void PaintPanel(Canvas& c) {
    Soft(c, RRect(6, 10, 122, 124, 30), WithA(kBlack, 0.22f), 0, 5);  // drop shadow
    Draw(c, RRect(5, 5, 123, 119, 30), Style(kWhite).Ln(Hex(0xb4bcc8)).W(3).Shade(0, 0).Rim(0.08f, 10));
}
// Shadow, lip and face are stacked from the bottom up. Lip and face share the same left and right
// edges, but the lip ends at 121 and the face at 113, so an 8 pixel strip of grey stays in view
// and gives the button its thickness. Move both bottoms together to keep that depth.
void PaintButton(Canvas& c) {
    Soft(c, RRect(6, 14, 122, 124, 40), WithA(kBlack, 0.25f), 0, 5);
    Draw(c, RRect(5, 12, 123, 121, 40), Style(Hex(0xb8c0cc)).W(0).Shade(0, 0).Rim(0));  // the lip under the face
    Draw(c, RRect(5, 5, 123, 113, 40), Style(kWhite).W(0).Shade(0.0f, 0.1f).Rim(0.06f, 8).Gloss(0.35f));
}
// The box is 44 high with corner radius 21, just under half its height, so the ends come out
// almost as half circles.
void PaintBar(Canvas& c) {
    Draw(c, RRect(2, 2, 126, 46, 21), Style(kWhite).W(0).Shade(0.0f, 0.16f).Rim(0.1f, 6).Gloss(0.3f));
}
void PaintDisc(Canvas& c) { Draw(c, Circle(128, 128, 126), Flat(kWhite)); }
// Drawn around (128, 128) of a 256 x 256 picture. The two half-ring sprites call this too, so its
// coordinates have to stay in that full-size space even when the canvas is only 128 high.
void PaintRingUi(Canvas& c) { Draw(c, Ring(128, 128, 118, 8), Flat(kWhite)); }
void PaintJoyBase(Canvas& c) {
    Draw(c, Circle(128, 128, 120), Flat(WithA(kWhite, 0.22f)));
    Draw(c, Ring(128, 128, 118, 5), Flat(WithA(kWhite, 0.75f)));
    Draw(c, Ring(128, 128, 70, 2), Flat(WithA(kWhite, 0.3f)));
    for (int i = 0; i < 4; ++i) {  // direction notches
        // Quarter turns: i = 0 is right and i = 1 is down at (128, 224), since y grows downward.
        float a = static_cast<float>(i) * 1.5707963f;
        float x = 128 + std::cos(a) * 96, y = 128 + std::sin(a) * 96;
        // The triangle is built pointing right at (x, y), then turned about that same point by the
        // angle that placed it, so its tip faces away from the centre.
        Draw(c, Rotate(Poly({{x - 10, y - 12}, {x + 8, y}, {x - 10, y + 12}}, 2), x, y, a), Flat(WithA(kWhite, 0.6f)));
    }
}
void PaintJoyKnob(Canvas& c) {
    // The shadow's centre is 8 below the knob's at the same radius, so it peeps out along the
    // bottom. The canvas is 160 square and the knob sits slightly high in it to leave room for
    // this.
    Soft(c, Circle(80, 86, 66), WithA(kBlack, 0.3f), 2, 10);
    Draw(c, Circle(80, 78, 66), Style(Hex(0xf2f4f8)).Ln(Hex(0x8a94a4)).W(3).Radial().Shade(0.1f, 0.3f).Gloss(0.4f));
    Draw(c, Circle(80, 78, 44), Style(Hex(0xe4e8ee)).W(0).Radial().Shade(-0.1f, -0.15f).Rim(0));
}

// A shell pointing up-right: the round-nosed projectile pictogram.
auto ShellShape(float cx, float cy, float len, float r, float angle) {
    // Built pointing right: a case, then a tapering nose that overlaps it so the union has no gap.
    // For cx 64, len 56, r 11 the case spans 36 to 72.4 and the nose runs from 69.6 to 88.7 with
    // end radius 3.3, so the tip lands on 92, exactly cx + len / 2.
    auto body = Union(RRect(cx - len * 0.5f, cy - r, cx + len * 0.15f, cy + r, r * 0.2f), Capsule(cx + len * 0.1f, cy, cx + len * 0.5f - r * 0.3f, cy, r, r * 0.3f));
    // Turning about the middle keeps the shell centred. With y growing downward, the -0.785 (an
    // eighth of a turn) used by callers lifts the nose to the upper right.
    return Rotate(body, cx, cy, angle);
}

void PaintShoot(Canvas& c) {
    Draw(c, Ring(64, 64, 50, 5), kIcon);
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * 1.5707963f;
        // Ticks run from 42 to 60 out from the centre, so they cross the ring at radius 50 on both
        // sides.
        Draw(c, Capsule(64 + std::cos(a) * 42, 64 + std::sin(a) * 42, 64 + std::cos(a) * 60, 64 + std::sin(a) * 60, 4), kIcon);
    }
    Draw(c, ShellShape(64, 64, 56, 11, -0.785f), kIcon);
}

// The index is the number at the end of the sprite name. Registration passes 0 to 11, so 11 is
// what reaches the default branch; a new ability needs its own case and a higher loop limit there,
// or it repeats the default picture.
void PaintAbility(Canvas& c, int i) {
    switch (i) {
        case 0:  // rifle burst: three small rounds
            for (int k = 0; k < 3; ++k) {
                // The comparison turns into 0 or 1, which pushes the middle round 10 to the right:
                // the shells sit at x 60, 70, 60 and y 40, 64, 88.
                float y = 40 + 24 * static_cast<float>(k), x = 60 + 10 * static_cast<float>(k == 1);
                Draw(c, ShellShape(x, y, 52, 7, 0), kIcon);
                Draw(c, Capsule(14, y, 26, y, 3), kIcon);
            }
            break;
        case 1: {  // shield
            auto shield = Poly({{24, 22}, {64, 12}, {104, 22}, {100, 66}, {64, 116}, {28, 66}}, 8);
            Draw(c, shield, kIcon);
            Draw(c, Poly({{64, 26}, {90, 32}, {87, 64}, {64, 98}}, 3), Flat(WithA(Hex(0x141a28), 0.15f)));
            break;
        }
        case 2:  // lightning
            Draw(c, Poly({{74, 8}, {30, 70}, {60, 70}, {48, 120}, {98, 52}, {68, 52}, {84, 8}}, 3), kIcon);
            break;
        case 3:  // fireball: a ball trailing flame to the lower left
            // The tails widen toward the ball and are drawn before it, so the ball hides their
            // thick ends and the outlines that cross there.
            Draw(c, Capsule(30, 98, 70, 58, 8, 30), kIcon);
            Draw(c, Capsule(16, 84, 58, 50, 4, 18), kIcon);
            Draw(c, Capsule(44, 112, 78, 72, 4, 18), kIcon);
            Draw(c, Circle(78, 50, 30), kIcon);
            Draw(c, Circle(86, 42, 10), Flat(WithA(Hex(0x141a28), 0.15f)));
            break;
        case 4:  // fast fire: chevrons
            for (int k = 0; k < 3; ++k) {
                // Chevrons start at 26, 54 and 82 and are 44 wide, so the last tip is at 126, just
                // inside the 128 canvas.
                float x = 26 + 28 * static_cast<float>(k);
                Draw(c, Poly({{x, 24}, {x + 16, 24}, {x + 44, 64}, {x + 16, 104}, {x, 104}, {x + 28, 64}}, 3), kIcon);
            }
            break;
        case 5:  // ricochet: a path bouncing off a wall line
            Draw(c, RRect(14, 100, 114, 110, 4), kIcon);
            // Both legs share the point (58, 92). With a half width of 6 the bend reaches down to
            // 98, just above the wall's top at 100.
            Draw(c, Capsule(18, 24, 58, 92, 6), kIcon);
            Draw(c, Capsule(58, 92, 92, 40, 6), kIcon);
            Draw(c, Rotate(Poly({{80, 26}, {112, 36}, {90, 58}}, 2), 96, 40, 0.1f), kIcon);
            break;
        case 6:  // twin rounds
            Draw(c, ShellShape(66, 46, 74, 11, 0), kIcon);
            Draw(c, ShellShape(66, 84, 74, 11, 0), kIcon);
            break;
        case 7: {  // flame
            // The pieces are joined before drawing so that the dark edge follows the whole flame;
            // separate draws would leave edge lines across its inside.
            auto flame = Union(Union(Circle(64, 84, 32), Poly({{34, 76}, {52, 40}, {64, 8}, {80, 44}, {96, 74}}, 6)), Poly({{84, 64}, {100, 30}, {104, 74}}, 3));
            Draw(c, flame, kIcon);
            Draw(c, Union(Circle(64, 92, 15), Poly({{50, 88}, {64, 54}, {78, 88}}, 3)), Flat(WithA(Hex(0x141a28), 0.15f)));
            break;
        }
        case 8:  // big shell
            Draw(c, ShellShape(64, 64, 104, 22, -0.785f), kIcon);
            // The band is given in the unturned shell's coordinates, then turned by the same angle
            // about the same centre, so it stays square across the case. Change the two angles
            // together.
            Draw(c, Rotate(RRect(26, 56, 40, 72, 2), 64, 64, -0.785f), Flat(WithA(Hex(0x141a28), 0.2f)));
            break;
        case 9:  // shock wave: arcs spreading from a point
            Draw(c, Circle(64, 104, 10), kIcon);
            for (int k = 0; k < 3; ++k) {
                float r = 28 + 22 * static_cast<float>(k);
                // The triangle is a wedge opening upward from the rings' centre and cuts them down
                // to arcs. Its far side, 160 up, lies well beyond the largest radius of 72, so it
                // does not trim the arcs' tops.
                Draw(c, Inter(Ring(64, 104, r, 5), Poly({{64, 104}, {64 - 200, 104 - 160}, {64 + 200, 104 - 160}})), kIcon);
            }
            break;
        case 10:  // meteors: rocks falling from the upper left, trails behind them
            for (int k = 0; k < 3; ++k) {
                // Gives centres (46, 50), (76, 84) and (106, 40): the remainder lowers the middle
                // rock and the comparison lifts the last one by 10.
                float x = 46 + 30 * static_cast<float>(k), y = 50 + 34 * static_cast<float>(k % 2) - 10 * static_cast<float>(k == 2);
                float r = k == 1 ? 17.0f : 13.0f;
                // The trail starts 2.6 radii up and to the left and widens to 0.95 of the radius,
                // a little less than the rock drawn over it, so its end stays hidden.
                Draw(c, Capsule(x - r * 2.6f, y - r * 2.6f, x, y, 2.5f, r * 0.95f), kIcon);
                Draw(c, Circle(x, y, r), kIcon);
                Draw(c, Circle(x + r * 0.25f, y + r * 0.2f, r * 0.28f), Flat(WithA(Hex(0x141a28), 0.18f)));
            }
            break;
        default: {  // shell with a shield
            auto shield = Poly({{40, 30}, {84, 18}, {122, 30}, {118, 74}, {84, 120}, {46, 74}}, 8);
            Draw(c, shield, kIcon);
            Draw(c, ShellShape(54, 70, 80, 14, -0.785f), kIcon);
            break;
        }
    }
}

void PaintPause(Canvas& c) {
    Draw(c, RRect(30, 22, 54, 106, 7), kIcon);
    Draw(c, RRect(74, 22, 98, 106, 7), kIcon);
}
// Both states share the same speaker body, so switching between the two sprites leaves it in
// place; only the arcs or the cross to its right differ.
void PaintSound(Canvas& c, bool on) {
    Draw(c, Poly({{14, 46}, {38, 46}, {66, 18}, {66, 110}, {38, 82}, {14, 82}}, 4), kIcon);
    if (on) {
        for (int k = 0; k < 2; ++k) {
            float r = 24 + 20 * static_cast<float>(k);
            // A wedge opening to the right trims the rings, of radius 24 and 44, to sound waves.
            Draw(c, Inter(Ring(66, 64, r, 5), Poly({{66, 64}, {160, -20}, {160, 148}})), kIcon);
        }
    } else {
        Draw(c, Capsule(80, 42, 114, 86, 6), kIcon);
        Draw(c, Capsule(114, 42, 80, 86, 6), kIcon);
    }
}
void PaintHeart(Canvas& c) {
    auto heart = Union(Union(Circle(44, 46, 28), Circle(84, 46, 28)), Poly({{18, 58}, {110, 58}, {64, 112}}, 6));
    Draw(c, heart, Style(Hex(0xf03a4a)).Ln(Hex(0x5a0a14)).W(3).Shade(0.3f, 0.3f).Gloss(0.6f));
    Draw(c, Capsule(32, 34, 44, 28, 5), Flat(WithA(kWhite, 0.7f)));
}

void PaintCrosshair(Canvas& c) {  // 160 x 160, red reticle
    Style red = Style(Hex(0xff3a2a)).Ln(WithA(Hex(0x3a0808), 0.7f)).W(2).Shade(0, 0).Rim(0);
    Draw(c, Ring(80, 80, 56, 4), red);
    Draw(c, Ring(80, 80, 24, 2.5f), red);
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * 1.5707963f;
        Draw(c, Capsule(80 + std::cos(a) * 34, 80 + std::sin(a) * 34, 80 + std::cos(a) * 74, 80 + std::sin(a) * 74, 3.5f), red);
    }
    Draw(c, Circle(80, 80, 4), red);
}
void PaintArrow(Canvas& c) {  // 256 x 160 green chevron arrow
    auto arrow = Poly({{16, 52}, {140, 52}, {140, 12}, {240, 80}, {140, 148}, {140, 108}, {16, 108}}, 8);
    Draw(c, arrow, Style(Hex(0x4ad04a)).Ln(Hex(0x0e3a10)).W(4).Shade(0.3f, 0.35f).Gloss(0.5f));
}
// The order of draws builds the overlap: the palm hides the root of the index finger, the folded
// fingers lie on the palm, and the cuff comes last to cover the palm's lower edge at 146.
void PaintHand(Canvas& c) {  // 160 x 160: a pointing hand, finger up-left
    Style skin = Style(Hex(0xffd8b8)).Ln(Hex(0x5a3020)).W(3).Shade(0.2f, 0.3f);
    Draw(c, Capsule(52, 24, 62, 92, 12), skin);  // index finger
    Draw(c, RRect(50, 70, 130, 146, 24), skin);  // palm and folded fingers
    for (int k = 0; k < 3; ++k) {
        float x = 76 + 20 * static_cast<float>(k);
        Draw(c, Capsule(x, 82, x, 108, 9), skin);
    }
    Draw(c, Capsule(52, 112, 34, 96, 11), skin);  // thumb
    Draw(c, RRect(46, 14, 58, 30, 5), Flat(WithA(kWhite, 0.45f)));  // nail
    Draw(c, RRect(56, 140, 124, 158, 6), Style(Hex(0x4a7ad8)).W(3));  // cuff
}
void PaintDemoStick(Canvas& c) {  // 256 x 256: stick and knob with left-right arrows
    Draw(c, Circle(128, 128, 96), Style(WithA(Hex(0xdfe6f0), 0.6f)).Ln(WithA(Hex(0x1a2030), 0.7f)).W(3).Shade(0, 0).Rim(0));
    Draw(c, Circle(128, 128, 46), Style(Hex(0xf2f4f8)).Ln(Hex(0x4a5464)).W(3).Radial().Shade(0.1f, 0.3f).Gloss(0.4f));
    Style arrow = Style(Hex(0x4ad04a)).Ln(Hex(0x0e3a10)).W(3).Shade(0.3f, 0.3f);
    // The two arrows mirror each other about x = 128, so 6, 44 and 70 here answer to 250, 212 and
    // 186 below. Both stop short of the knob, whose edge is 46 from the centre.
    Draw(c, Poly({{6, 128}, {44, 98}, {44, 114}, {70, 114}, {70, 142}, {44, 142}, {44, 158}}, 3), arrow);
    Draw(c, Poly({{250, 128}, {212, 98}, {212, 114}, {186, 114}, {186, 142}, {212, 142}, {212, 158}}, 3), arrow);
}

}  // namespace

void RegisterUiArt(Registrar& r) {
    // The flag belongs to the registrar and stays in force for the entries that follow, so the
    // caller's value is kept here and put back at the end.
    bool front = r.front;
    r.front = true;  // only shapes and soft light: painted front to back
    r.Add("ui_panel", 128, 128, 100, PaintPanel, {0.5f, 0.5f}, 40);
    r.Add("ui_button", 128, 128, 100, PaintButton, {0.5f, 0.5f}, 40);
    r.Add("ui_bar", 128, 48, 100, PaintBar, {0.5f, 0.5f}, 22);
    r.Add("ui_circle", 256, 256, 100, PaintDisc);
    r.Add("ui_ring", 256, 256, 100, PaintRingUi);
    // Its halves, for rings drawn in two (scenes::AddRing).
    r.Add("ui_ring_top", 256, 128, 100, PaintRingUi);
    // The shift by -128 brings the ring's lower half onto the 128 high canvas. The top half needs
    // no shift, because the canvas simply ends at the ring's middle.
    r.Add("ui_ring_bottom", 256, 128, 100, [](Canvas& c) {
        c.View(1, 0, -128);
        PaintRingUi(c);
    });
    r.Add("ui_joy_base", 256, 256, 100, PaintJoyBase);
    r.Add("ui_joy_knob", 160, 160, 100, PaintJoyKnob);
    r.Add("icon_shoot", 128, 128, 100, PaintShoot);
    // The index is captured by value, so a painter does not depend on the loop variable still
    // being alive when it runs.
    for (int i = 0; i < 12; ++i) r.Add("icon_ability_" + std::to_string(i), 128, 128, 100, [i](Canvas& c) { PaintAbility(c, i); });
    r.Add("icon_pause", 128, 128, 100, PaintPause);
    r.Add("icon_sound_on", 128, 128, 100, [](Canvas& c) { PaintSound(c, true); });
    r.Add("icon_sound_off", 128, 128, 100, [](Canvas& c) { PaintSound(c, false); });
    r.Add("icon_coin", 96, 96, 100, [](Canvas& c) { PaintCoinAt(c, 48, 48, 44); });
    r.Add("icon_gem", 96, 96, 100, [](Canvas& c) { PaintGemAt(c, 48, 50, 44); });
    r.Add("icon_part", 96, 96, 100, [](Canvas& c) { PaintPartAt(c, 48, 48, 44); });
    r.Add("icon_energy", 96, 96, 100, [](Canvas& c) { PaintEnergyAt(c, 48, 48, 44); });
    r.Add("icon_heart", 128, 128, 100, PaintHeart);
    r.Add("crosshair", 160, 160, 100, PaintCrosshair);
    r.Add("arrow_right", 256, 160, 100, PaintArrow);
    r.Add("hand", 160, 160, 100, PaintHand);
    r.Add("demo_stick", 256, 256, 100, PaintDemoStick);
    r.front = front;
}

}  // namespace game::art
