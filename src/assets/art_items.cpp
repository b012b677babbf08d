// Level pieces (gate, barrier), pickups, shells and the effect sprites.
#include <string>

#include "assets/art_raster.h"

namespace game::art {
namespace {

// Diagonal hazard stripes, for patterns.
inline bool Stripe(float x, float y, float period) { return Mod(x + y, period) < period * 0.5f; }

// The gate: a tall steel wall across the field (100 x 600, 50 per unit: 2 x 12 units).
void PaintGate(Canvas& c) {
    const float H = 600;
    Rgba steel = Hex(0x6a7480), dark = Hex(0x3e444c);
    // Back post.
    Draw(c, RRect(22, 4, 78, H - 4, 8), Style(dark).Shade(0.1f, 0.2f));
    // Hazard-striped panels between reinforced bands.
    const int panels = 5;
    // 560 pixels over five panels make ph 112. Each panel is 92 tall, leaving gaps of 20 that the
    // 24-pixel bands below cover with 2 pixels of overlap on each side.
    float ph = (H - 40) / panels;
    for (int i = 0; i < panels; ++i) {
        float y0 = 20 + ph * static_cast<float>(i) + 10, y1 = y0 + ph - 20;
        // The in > 6 test keeps a plain yellow border around the stripes, which are 18 pixels dark
        // and 18 yellow along x.
        Draw(c, RRect(10, y0, 90, y1, 6), Style(Hex(0xf0c020)).Gloss(0.3f), [=](float x, float y, float in, Rgba col) {
            return in > 6 && Stripe(x, y, 36) ? Hex(0x26262a) : col;
        });
        Draw(c, RRect(24, y0 + (y1 - y0) * 0.5f - 10, 76, y0 + (y1 - y0) * 0.5f + 10, 4), Style(steel).Gloss(0.3f));
    }
    // One band more than there are panels, so both ends are closed: y runs 20, 132 and so on to
    // 580.
    for (int i = 0; i <= panels; ++i) {
        float y = 20 + ph * static_cast<float>(i);
        Draw(c, RRect(4, y - 12, 96, y + 12, 5), Style(steel).Gloss(0.45f));
        for (float x : {14.0f, 50.0f, 86.0f}) Draw(c, Circle(x, y, 3.2f), Style(Lit(steel, 0.3f)).W(1.5f).Radial());
    }
    // Warning lamps at the top and bottom caps.
    for (float y : {20.0f, H - 20}) {
        // Drawn after the bands, since each lamp sits on an end band and hides its middle rivet.
        Draw(c, Circle(50, y, 7), Style(Hex(0xff3020)).W(2).Gloss(0.6f));
        Soft(c, Circle(50, y, 7), WithA(Hex(0xff4020), 0.5f), 0, 14, true);
    }
}

// The barrier: concrete blocks stacked across the field in front of the gate (76 x 500: 1.5 x 10 units).
void PaintBarrier(Canvas& c) {
    const float W = 76, H = 500;
    const int blocks = 6;
    // 492 pixels over six blocks make 82 each; y1 stops 4 short of that, which leaves a gap
    // between blocks.
    float bh = (H - 8) / blocks;
    Rgba concrete = Hex(0xb4b0a8);
    for (int i = 0; i < blocks; ++i) {
        float y0 = 4 + bh * static_cast<float>(i), y1 = y0 + bh - 4;
        // Odd blocks are 4 pixels narrower on each side, 56 wide at the base instead of 64, so the
        // stack looks uneven.
        float inset = (i & 1) ? 4.0f : 0.0f;
        Draw(c, Poly({{6 + inset, y1}, {10 + inset, y0}, {W - 10 - inset, y0}, {W - 6 - inset, y1}}, 5), Style(concrete).Shade(0.2f, 0.35f),
             [=](float x, float y, float, Rgba col) {
                 // Mottles the concrete: a noise value of 0.5 gives a factor of 1 and leaves the
                 // colour as it is.
                 float n = Noise(x * 0.15f, y * 0.15f);
                 col = Mul(col, 0.9f + 0.2f * n);
                 float mid = (y0 + y1) * 0.5f;
                 // Reaches 16.4 pixels either side of the middle. It replaces col after the noise,
                 // so the paint band stays unmottled.
                 if (Abs(y - mid) < bh * 0.2f) col = Stripe(x, y, 24) ? Hex(0xd82828) : Hex(0xf4f0ea);  // red and white band
                 return col;
             });
        Draw(c, Circle(W * 0.5f, y0 + 10, 3), Style(Hex(0x8a8680)).W(1.5f));
    }
}

// Sizes and offsets are fractions of r, so one painter serves the pickup and other sizes; for r =
// 36 the face is 28.8 and the star 18. Outline widths are fixed and do not scale.
void PaintCoin(Canvas& c, float cx, float cy, float r) {
    Rgba gold = Hex(0xf4b82a);
    Draw(c, Circle(cx, cy, r), Style(Hex(0xd88a14)).Ln(Hex(0x6a3a08)).Radial().Shade(0.3f, 0.3f));
    Draw(c, Circle(cx, cy, r * 0.8f), Style(gold).W(1.5f).Ln(Hex(0xa8620c)).Radial().Shade(0.4f, 0.25f).Gloss(0.5f));
    Draw(c, Poly(StarPts(cx, cy + r * 0.03f, 5, r * 0.5f, r * 0.22f), 1), Style(Hex(0xfff0a0)).W(1.5f).Ln(Hex(0xb8700c)).Shade(0.2f, 0.2f));
    Draw(c, Capsule(cx - r * 0.45f, cy - r * 0.5f, cx - r * 0.15f, cy - r * 0.68f, r * 0.07f), Flat(WithA(kWhite, 0.8f)));
}

void PaintGem(Canvas& c, float cx, float cy, float r) {
    // Side view of a cut gem: crown facets above the girdle, pavilion below.
    std::vector<Pt> out = {{cx - r, cy - r * 0.25f}, {cx - r * 0.55f, cy - r * 0.75f}, {cx + r * 0.55f, cy - r * 0.75f}, {cx + r, cy - r * 0.25f}, {cx, cy + r * 0.95f}};
    // The whole body goes down first; its colour and outline show wherever the facets leave a
    // seam.
    Draw(c, Poly(out, 2), Style(Hex(0x6a4ae0)).Ln(Hex(0x1e1050)).Shade(0.3f, 0.3f));
    Style f1 = Flat(Hex(0x9a80ff)), f2 = Flat(Hex(0x4a2ac0)), f3 = Flat(Hex(0xc0b0ff)), f4 = Flat(Hex(0x5a3ad8));
    // The three crown facets meet along cy - 0.25r, the brightest in the middle. Their outer
    // corners stop at 0.97r to stay inside the body's outline.
    Draw(c, Poly({{cx - r * 0.55f, cy - r * 0.75f}, {cx - r * 0.2f, cy - r * 0.25f}, {cx - r * 0.97f, cy - r * 0.25f}}), f1);
    Draw(c, Poly({{cx - r * 0.55f, cy - r * 0.75f}, {cx + r * 0.55f, cy - r * 0.75f}, {cx + r * 0.2f, cy - r * 0.25f}, {cx - r * 0.2f, cy - r * 0.25f}}), f3);
    Draw(c, Poly({{cx + r * 0.55f, cy - r * 0.75f}, {cx + r * 0.97f, cy - r * 0.25f}, {cx + r * 0.2f, cy - r * 0.25f}}), f4);
    // The lower facets start at -0.22r, not -0.25r, which leaves a seam about one pixel high at r
    // = 36. They meet at 0.88r, short of the body's tip at 0.95r.
    Draw(c, Poly({{cx - r * 0.95f, cy - r * 0.22f}, {cx - r * 0.2f, cy - r * 0.22f}, {cx, cy + r * 0.88f}}), f2);
    Draw(c, Poly({{cx - r * 0.2f, cy - r * 0.22f}, {cx + r * 0.2f, cy - r * 0.22f}, {cx, cy + r * 0.88f}}), f1);
    Draw(c, Poly({{cx + r * 0.2f, cy - r * 0.22f}, {cx + r * 0.95f, cy - r * 0.22f}, {cx, cy + r * 0.88f}}), f4);
    Draw(c, Capsule(cx - r * 0.4f, cy - r * 0.6f, cx - r * 0.1f, cy - r * 0.6f, r * 0.06f), Flat(WithA(kWhite, 0.9f)));
    Soft(c, Circle(cx + r * 0.35f, cy - r * 0.55f, r * 0.06f), WithA(kWhite, 1), 1, r * 0.25f, true);
}

void PaintPart(Canvas& c, float cx, float cy, float r) {
    // The hole is cut out of the shape, not painted over, so whatever lies behind the part shows
    // through it.
    auto cog = Cut(Gear(cx, cy, r * 0.78f, 8, r * 0.2f, r * 0.04f), Circle(cx, cy, r * 0.3f));
    Draw(c, cog, Style(Hex(0x9aa4ae)).Ln(Hex(0x2a3038)).Radial().Shade(0.4f, 0.35f).Gloss(0.4f));
    Draw(c, Ring(cx, cy, r * 0.5f, r * 0.06f), Flat(WithA(Hex(0x5a646e), 0.8f)));
}

void PaintEnergy(Canvas& c, float cx, float cy, float r) {
    // The glow comes before the orb, which covers its middle and leaves just the halo outside.
    Soft(c, Circle(cx, cy, r * 0.8f), WithA(Hex(0xb0ff40), 0.5f), 0, r * 0.25f, true);
    Draw(c, Circle(cx, cy, r * 0.82f), Style(WithA(Hex(0x5ad02a), 0.95f)).Ln(Hex(0x1a4a10)).Radial().Shade(0.5f, 0.3f).Gloss(0.6f));
    // The last three points are nearly the first three turned half round the centre; move them in
    // pairs to keep the bolt balanced.
    std::vector<Pt> bolt = {{cx + r * 0.12f, cy - r * 0.62f}, {cx - r * 0.34f, cy + r * 0.08f}, {cx - r * 0.02f, cy + r * 0.08f},
                            {cx - r * 0.14f, cy + r * 0.62f}, {cx + r * 0.34f, cy - r * 0.1f}, {cx + r * 0.02f, cy - r * 0.1f}};
    Draw(c, Poly(bolt, 1), Style(Hex(0xfff060)).W(2).Ln(Hex(0x4a5a10)).Shade(0.3f, 0.2f));
}

void PaintMedkit(Canvas& c, float cx, float cy, float r, bool glow) {
    if (glow) Soft(c, Circle(cx, cy, r * 0.75f), WithA(Hex(0xff6a6a), 0.6f), 0, r * 0.3f, true);
    float w = r * 0.9f, h = r * 0.72f;
    // Drawn before the box, which hides the handle's lower edge: the handle ends 0.1r below the
    // box's top.
    Draw(c, RRect(cx - w * 0.35f, cy - h - r * 0.12f, cx + w * 0.35f, cy - h + r * 0.1f, r * 0.08f), Style(Hex(0x8a8a8a)).W(2));  // handle
    Draw(c, RRect(cx - w, cy - h, cx + w, cy + h, r * 0.2f), Style(Hex(0xf4f4f0)).Gloss(0.5f).Shade(0.15f, 0.3f));
    float a = r * 0.5f, t = r * 0.17f;
    // Joined into one shape so the outline runs around the cross and not through its middle.
    Draw(c, Union(RRect(cx - a, cy - t, cx + a, cy + t, t * 0.3f), RRect(cx - t, cy - a, cx + t, cy + a, t * 0.3f)), Style(Hex(0xe02828)).W(2).Gloss(0.4f));
}

void PaintShell(Canvas& c, Rgba body, Rgba tip, Rgba trail) {
    // 60 x 25: the trail streams off to the left.
    Soft(c, Capsule(4, 12.5f, 34, 12.5f, 2, 6), WithA(trail, 0.6f), 0, 5, true);
    // The casing and the nose are one shape with a single outline; the nose narrows from radius
    // 6.5 to 2.5.
    Draw(c, Union(RRect(24, 6, 44, 19, 2), Capsule(40, 12.5f, 52, 12.5f, 6.5f, 2.5f)), Style(body).W(2).Gloss(0.6f).Shade(0.35f, 0.35f));
    // Slightly slimmer than the nose and without an outline, so the body's own outline still
    // frames the tip.
    Draw(c, Capsule(41, 12.5f, 52, 12.5f, 5.5f, 2.0f), Style(tip).W(0).Gloss(0.5f));
    // One pixel taller than the casing above and below, so it stands out as a rim at the base.
    Draw(c, RRect(24, 5, 29, 20, 1.5f), Style(Dim(body, 0.3f)).W(1.5f));
}

// Effects are pale so the code can tint them.
void PaintDot(Canvas& c) {
    Soft(c, Circle(32, 32, 2), WithA(kWhite, 1), 2, 28);
}
void PaintSpark(Canvas& c) {
    Soft(c, Poly(StarPts(32, 32, 4, 30, 5, 0)), WithA(kWhite, 1), 0.5f, 3);
    Soft(c, Circle(32, 32, 3), WithA(kWhite, 1), 2, 10);
}
void PaintSmoke(Canvas& c) {
    // The fixed seed gives the same cloud on every run.
    Rng r(5);
    for (int i = 0; i < 7; ++i) {
        // The first puff fills the centre; the other six sit 14 pixels out at 0.9 radian steps,
        // 0.9 to 5.4, which goes most of the way round.
        float a = static_cast<float>(i) * 0.9f, d = i == 0 ? 0.0f : 14;
        Soft(c, Circle(48 + std::cos(a) * d, 50 + std::sin(a) * d * 0.8f, r.R(16, 22)), WithA(Hex(0xf0f0f0), 0.55f), 2, 12);
    }
}
void PaintFlame(Canvas& c) {
    // 128 x 64, tip to the right.
    Soft(c, Capsule(18, 32, 116, 32, 22, 3), WithA(Hex(0xff5a10), 0.9f), 2, 8);
    // Each layer is shorter, thinner and paler than the one under it, ending at x = 116, 100 and
    // 72, so the hottest colour stays near the root.
    Soft(c, Capsule(20, 32, 100, 32, 15, 2), WithA(Hex(0xffa020), 1), 2, 6);
    Soft(c, Capsule(22, 32, 72, 32, 8, 1.5f), WithA(Hex(0xfff0a0), 1), 2, 5);
}
void PaintRing(Canvas& c) {
    // Radius 56 in a half-width of 64 leaves room for the line and its soft edge inside the
    // sprite.
    Soft(c, Ring(64, 64, 56, 3), WithA(kWhite, 1), 1, 3);
}
void PaintIce(Canvas& c) {
    // 340 x 220, frosted block with facets and a bright rim.
    Rgba ice = Hex(0xbfe6ff);
    // Half transparent, so what is drawn behind the block stays visible through the ice.
    Draw(c, RRect(10, 10, 330, 210, 26), Style(WithA(ice, 0.5f)).Ln(WithA(Hex(0x5a9ad0), 0.95f)).W(3).Shade(0.3f, 0.2f).Rim(-0.6f, 14).Gloss(0.6f));
    Draw(c, Poly({{30, 30}, {140, 24}, {60, 90}}), Flat(WithA(kWhite, 0.35f)));
    Draw(c, Poly({{250, 190}, {316, 120}, {310, 196}}), Flat(WithA(kWhite, 0.2f)));
    Draw(c, Capsule(60, 170, 150, 120, 2), Flat(WithA(kWhite, 0.5f)));
    // Starts where the previous stroke ends, at (150, 120), so the two read as one bent crack.
    Draw(c, Capsule(150, 120, 170, 70, 1.5f), Flat(WithA(kWhite, 0.45f)));
    Draw(c, Capsule(220, 40, 260, 90, 1.5f), Flat(WithA(kWhite, 0.45f)));
}
void PaintShield(Canvas& c) {
    // 256 x 256 at 64 per unit: a 4-unit bubble.
    Soft(c, Circle(128, 128, 100), WithA(Hex(0x5ab8ff), 0.12f), 20, 6);
    Soft(c, Ring(128, 128, 118, 3), WithA(Hex(0xa8dcff), 0.95f), 1, 4);
    Soft(c, Ring(128, 128, 112, 6), WithA(Hex(0x5ab8ff), 0.35f), 2, 8);
    Soft(c, Capsule(70, 64, 104, 40, 6), WithA(kWhite, 0.5f), 2, 6);
}
void PaintScorch(Canvas& c) {
    // 128 x 64 crater decal seen at a slant.
    Soft(c, Ellipse(64, 32, 54, 22), WithA(Hex(0x1a1410), 0.55f), 2, 10);
    Soft(c, Ellipse(64, 33, 30, 12), WithA(Hex(0x0a0806), 0.6f), 2, 6);
    Rng r(3);
    for (int i = 0; i < 9; ++i) {
        // Each R call takes the next number from the generator, so adding or reordering calls
        // moves the specks that follow.
        float a = r.R(0, 6.283f), d = r.R(40, 58);
        // The 0.4 squashes the circle of specks to the slant of the crater, whose 54 x 22 ellipse
        // has about the same ratio.
        Soft(c, Circle(64 + std::cos(a) * d, 32 + std::sin(a) * d * 0.4f, r.R(2, 4)), WithA(Hex(0x1a1410), 0.6f), 0.5f, 2);
    }
}
void PaintShadow(Canvas& c) {  // 256 x 64 soft ellipse to put under vehicles
    Soft(c, Ellipse(128, 32, 110, 20), WithA(kBlack, 0.5f), 4, 16);
}
void PaintMuzzle(Canvas& c) {  // 96 x 64 flash, pointing right
    // The kite is widest at x = 40 and runs out to 92; the star and the white core sit near its
    // left end, where the barrel would be.
    Soft(c, Poly({{10, 32}, {40, 10}, {92, 32}, {40, 54}}), WithA(Hex(0xffd060), 0.9f), 1, 6);
    Soft(c, Poly(StarPts(34, 32, 5, 26, 10, 0)), WithA(Hex(0xfff4c0), 0.95f), 1, 4);
    Soft(c, Circle(30, 32, 8), WithA(kWhite, 1), 2, 6);
}
void PaintDebris(Canvas& c) {  // 48 x 48 chunk of metal, tintable
    Draw(c, Poly({{8, 30}, {18, 8}, {38, 12}, {42, 32}, {24, 42}}, 2), Style(Hex(0xd8d8d8)).Ln(Hex(0x3a3a3a)).W(2).Gloss(0.4f));
}

}  // namespace

// Sets front for its own sprites and puts the caller's value back at the end, because the same
// registrar goes on to the other art groups.
void RegisterItemArt(Registrar& r) {
    bool front = r.front;
    r.front = true;  // only shapes and soft light: painted front to back
    // The third number is pixels per world unit, so changing it alone resizes the sprite in the
    // world: "shadow", 256 x 64 at 80, covers 3.2 x 0.8 units.
    r.Add("gate", 100, 600, 50, PaintGate);
    r.Add("barrier", 76, 500, 50, PaintBarrier);
    // A radius of 36 in a half-width of 40 leaves 4 pixels for the outline.
    r.Add("coin", 80, 80, 100, [](Canvas& c) { PaintCoin(c, 40, 40, 36); });
    r.Add("gem", 80, 80, 100, [](Canvas& c) { PaintGem(c, 40, 40, 36); });
    r.Add("part", 80, 80, 100, [](Canvas& c) { PaintPart(c, 40, 40, 36); });
    r.Add("energy", 80, 80, 100, [](Canvas& c) { PaintEnergy(c, 40, 40, 38); });
    // The centre is 2 pixels low because the handle reaches 0.84r up but the box just 0.72r down:
    // the kit spans y = 13.4 to 75.8 of 90.
    r.Add("heal", 90, 90, 100, [](Canvas& c) { PaintMedkit(c, 45, 47, 40, false); });
    r.Add("heal_big", 130, 130, 100, [](Canvas& c) { PaintMedkit(c, 65, 67, 56, true); });
    r.Add("bullet_player", 60, 25, 100, [](Canvas& c) { PaintShell(c, Hex(0xffc020), Hex(0xfff2a0), Hex(0xff8a20)); });
    r.Add("bullet_enemy", 60, 25, 100, [](Canvas& c) { PaintShell(c, Hex(0xe03020), Hex(0xff9a80), Hex(0xff3a20)); });
    r.Add("fx_dot", 64, 64, 64, PaintDot);
    r.Add("fx_spark", 64, 64, 64, PaintSpark);
    r.Add("fx_smoke", 96, 96, 96, PaintSmoke);
    r.Add("fx_flame", 128, 64, 100, PaintFlame);
    r.Add("fx_ring", 128, 128, 128, PaintRing);
    r.Add("fx_muzzle", 96, 64, 100, PaintMuzzle);
    r.Add("fx_debris", 48, 48, 100, PaintDebris);
    r.Add("ice_block", 340, 220, 100, PaintIce);
    r.Add("shield_bubble", 256, 256, 64, PaintShield);
    r.Add("scorch", 128, 64, 64, PaintScorch);
    r.Add("shadow", 256, 64, 80, PaintShadow);
    r.front = front;
}

// Shared with the UI icons.
void PaintCoinAt(Canvas& c, float cx, float cy, float r) { PaintCoin(c, cx, cy, r); }
// The painters above are in an unnamed namespace and cannot be linked from other files; these
// forwarders can.
void PaintGemAt(Canvas& c, float cx, float cy, float r) { PaintGem(c, cx, cy, r); }
void PaintPartAt(Canvas& c, float cx, float cy, float r) { PaintPart(c, cx, cy, r); }
void PaintEnergyAt(Canvas& c, float cx, float cy, float r) { PaintEnergy(c, cx, cy, r); }

}  // namespace game::art
