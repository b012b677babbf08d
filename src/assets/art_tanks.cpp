// Vehicles: the twelve player tanks (hull, turret, icon), the enemy tanks, towers and bosses of each set.
// Design units are pixels at 100 per world unit; everything faces right.
#include <algorithm>
#include <string>

#include "assets/art.h"
#include "assets/art_raster.h"
#include "assets/art_vehicle.h"

namespace game::art {
namespace {

// Turns short parameter records into painted vehicle and tower sprites, and derives mount and
// muzzle points from the same numbers. A TankSpec is measured into body and turret geometry, the
// painters lay shapes on a Canvas from back to front, and the Deco bits switch paint schemes and
// fittings on. RegisterTankArt hands the painters to a Registrar under string names, while
// LayoutOf and WholeMuzzle repeat the geometry without painting. Because picture and gun position
// share those formulas, a change to one must keep the other in step. Design coordinates have y
// growing downward, and the layout results flip it upward.
enum Deco : unsigned {
    kCamo = 1,        // brown-green blotches
    kHazard = 2,      // black-yellow stripes on the skirts
    kGold = 4,        // gold trim and gloss
    kLava = 8,        // glowing cracks
    kSnowCamo = 16,   // white-blue blotches
    kSpikes = 32,     // ram spikes on the nose
    kRedEye = 64,     // glowing red vision slit
    kHostile = 128,   // red band and lamp
    kSnowCap = 256,   // snow lying on the upper surfaces
    kPlates = 512,    // riveted armour plates
    kAntenna = 1024,
    kRust = 2048,     // dirt and scratches
    kBoss = 4096,     // rocket pod and exhaust stacks
};

// Vehicles are designed at 100 pixels per unit and painted at 90: one texel per screen pixel at 1080p.
constexpr float kVehiclePpu = 90, kVs = kVehiclePpu / 100;
constexpr int kEnemyW = 270, kEnemyH = 144;  // 3 x 1.6 units

// Colours and proportions of one vehicle. A field that a spec function leaves alone keeps the
// default given here, so changing a default alters every vehicle that doesn't set it. The switches
// on hullShape and turret draw their default case for numbers they don't list.
struct TankSpec {
    Rgba hull, accent, track = Hex(0x34302e), wheel = Hex(0x8c8f88), trim = Hex(0x3c3a36);
    float len = 280, hullH = 44, trackH = 52;
    int wheels = 5;
    int hullShape = 0;
    int skirt = 1;  // 0 bare track with return rollers, 1 one plate, 2 segmented plates
    int turret = 0;
    float turW = 110, turH = 44;
    float mountF = 0.45f;  // turret ring along the hull, 0 back .. 1 front
    int barrels = 1;
    float barLen = 150, barR = 7;
    int muzzle = 0;  // 0 plain, 1 muzzle brake, 2 howitzer bell, 3 emitter rings, 4 fume extractor
    unsigned deco = 0;
    int seed = 1;
};

// Edges of hull and track in body design space: x0 and x1 are back and front, ht is the hull's
// top, and hb is its lower edge, which lies below trackTop so that hull and track overlap.
struct BodyGeo {
    float W, H, x0, x1, ht, trackTop, trackBot, hb;
};
// Stacks hull and track downward from a top margin of 8. With len 262, hullH 32 and trackH 54 it
// gives x1 272, trackTop 40, trackBot 94, W 282 and H 100, and hb is 40 + 18.9 = 58.9.
BodyGeo GeoOf(const TankSpec& t) {
    BodyGeo g{};
    g.x0 = 10, g.x1 = 10 + t.len, g.W = t.len + 20;
    g.ht = 8, g.trackTop = g.ht + t.hullH, g.trackBot = g.trackTop + t.trackH;
    g.H = g.trackBot + 6;
    g.hb = g.trackTop + t.trackH * 0.35f;
    return g;
}
// Turret sprite measurements: rx and ry mark the turning point, L, R, T and B bound the turret
// body without its barrel, and spread is the distance between the centre lines of twin guns.
struct TurGeo {
    float W, H, rx, ry, L, R, T, B, spread;
};
// Puts 45% of the turret behind the ring and 55% in front, so L comes out as 18 for any width.
// With turW 118, turH 50 and barLen 100, rx is 71.1, R is 136, W is 244 and H is 90. The margin of
// 20 above and below leaves room for the cupola and snow.
TurGeo TurOf(const TankSpec& t) {
    TurGeo g{};
    float top = 20;
    g.spread = t.barrels == 2 ? t.barR * 3.3f : 0;
    g.rx = 18 + t.turW * 0.45f;
    g.H = t.turH + 2 * top;
    g.ry = g.H * 0.5f;
    g.W = g.rx + t.turW * 0.55f + t.barLen + 8;
    g.L = g.rx - t.turW * 0.45f, g.R = g.rx + t.turW * 0.55f;
    g.T = g.ry - t.turH * 0.5f, g.B = g.ry + t.turH * 0.5f;
    return g;
}
// The turret ring on the hull, body design coordinates.
Pt MountOf(const TankSpec& t) {
    BodyGeo g = GeoOf(t);
    // The turret's lower edge ends up 5 below the hull top, so no gap shows between them. With len
    // 262, mountF 0.45 and turH 50 the ring is at (127.9, -12); a negative y is normal and means
    // above the top of the body sprite.
    return {g.x0 + t.len * t.mountF, g.ht + 5 - t.turH * 0.5f};
}

// Paint schemes applied inside hull and turret shapes.
struct Paintwork {
    unsigned deco;
    Rgba c1, c2;
    int seed;
    // The tables are looked up once, when the scheme is built, because the call operator below
    // runs for each painted pixel.
    const Table* noise = &NoiseTable();
    const Table* cells = &CellTable();
    // Must name every flag the call operator reacts to. A scheme added there but not here would be
    // dropped by DrawPw, which takes the plain path when this is false.
    bool Active() const { return (deco & (kCamo | kSnowCamo | kRust | kLava)) != 0; }
    // Applies the schemes in layers: blotches first, then dirt over them, and lava last so that
    // dirt doesn't dull the glow. Here x and y are design coordinates, while in is the depth
    // inside the shape's edge.
    Rgba operator()(float x, float y, float in, Rgba col) const {
        if (deco & (kCamo | kSnowCamo)) {
            // The wider x divisor stretches the blotches sideways, and the seed shifts the pattern
            // so vehicles differ. Noise of 0.5 keeps the base colour, 0.6 gives c1 in full and 0.3
            // gives c2 in full; the narrow ramps of 0.02 only soften the borders.
            float n = noise->At(x / 34.0f + static_cast<float>(seed) * 1.37f, y / 22.0f);
            if (n > 0.56f) col = Mix(col, c1, Smooth(0.56f, 0.58f, n));
            else if (n < 0.40f) col = Mix(col, c2, Smooth(0.40f, 0.38f, n));
        }
        if (deco & kRust) {
            float n = noise->At(x / 9.0f + static_cast<float>(seed), y / 9.0f);
            // Noise of 0.5 leaves the colour as it was, 0 darkens it to 0.9 and 1 brightens it to
            // 1.1.
            col = Mul(col, 0.9f + 0.2f * n);
        }
        if (deco & kLava) {
            float e = cells->At(x / 44.0f + static_cast<float>(seed) * 0.61f, y / 36.0f);
            // Cell values up to 0.015 are full crack and those from 0.05 on are none. The second
            // factor holds the glow back near the edge, growing from depth 2 to depth 5, so the
            // dark outline isn't broken.
            float g = (1 - Smooth(0.015f, 0.05f, e)) * Smooth(2.0f, 5.0f, in);
            // Red goes above 1 so a half-mixed crack border still reads as hot. The alpha comes
            // from the incoming colour, which keeps the shape's coverage unchanged.
            col = Mix(col, Rgba{1.5f, 0.5f, 0.08f, col.a}, g);
        }
        return col;
    }
};
// Plain paint skips the per-pixel scheme, which lets Draw fill deep interiors a row at a time.
template <class F>
void DrawPw(Canvas& c, const Shape<F>& sh, const Style& st, const Paintwork& pw) {
    if (pw.Active()) Draw(c, sh, st, pw);
    else Draw(c, sh, st);
}

// Both ends are included: from 48 to 192 in steps of 16 it sets ten rivets. The extra 0.1 keeps
// the last one when the repeated additions drift slightly past xb. The step has to be positive or
// the loop doesn't end, and xb well below xa draws nothing.
void Rivets(Canvas& c, float xa, float xb, float y, float step, float r, Rgba col) {
    for (float x = xa; x <= xb + 0.1f; x += step) {
        Draw(c, Circle(x, y, r), Style(Lit(col, 0.15f)).W(1.2f).Ln(Dim(col, 0.55f)).Radial().Rim(0));
    }
}

// Builds a wheel from discs of shrinking radius, each covering the middle of the one before. A
// sprocket has a toothed metal rim in place of the rubber tyre and disc; the two hub circles are
// common to both.
void Wheel(Canvas& c, float cx, float cy, float r, const TankSpec& t, bool sprocket) {
    Style rub = Style(Hex(0x2a2726)).Radial().Shade(0.2f, 0.3f);
    if (sprocket) {  // teeth as notches in the rim: cheaper than a cog outline
        // Scaled by the canvas scale because the depth passed to the pixel function is in canvas
        // pixels, unlike x and y, which stay in design units.
        float rim = r * 0.2f * c.s;
        Draw(c, Circle(cx, cy, r), Style(t.wheel).Radial().Shade(0.2f, 0.35f), [cx, cy, rim](float x, float y, float in, Rgba col) {
            if (in > rim) return col;
            // Turns the angle into nine cycles around the rim, from -4.5 to 4.5. The first 45% of
            // each 40 degree cycle, 18 degrees, is darkened as a notch. Both ends of the range
            // have fraction 0.5, so no broken tooth shows where the angle wraps.
            float a = std::atan2(y - cy, x - cx) * 9.0f / 6.2831853f;
            return a - Floor(a) < 0.45f ? Dim(col, 0.45f) : col;
        });
    } else {
        Draw(c, Circle(cx, cy, r), rub);
        Draw(c, Circle(cx, cy, r * 0.78f), Style(t.wheel).Radial().Shade(0.35f, 0.35f).W(1.5f));
    }
    Draw(c, Circle(cx, cy, r * 0.42f), Style(Dim(t.wheel, 0.25f)).Radial().W(1.5f).Shade(-0.1f, -0.15f));
    Draw(c, Circle(cx, cy, r * 0.16f), Style(Lit(t.wheel, 0.3f)).W(1).Rim(0));
}

// Lays down the belt, its dark inside, the end wheels, the road wheels and last the return
// rollers. PaintBody calls it after the hull, so the track covers the hull's lower edge.
void PaintTracks(Canvas& c, const TankSpec& t, const BodyGeo& g) {
    float th = t.trackH;
    float a = g.x0 + 2, b = g.x1 - 2;
    // A rounded hexagon whose widest points are 42% of the way down. The larger insets at the
    // bottom lift both ends off the ground, as on a real track.
    auto belt = Poly({{a + th * 0.25f, g.trackTop}, {b - th * 0.22f, g.trackTop}, {b, g.trackTop + th * 0.42f},
                      {b - th * 0.48f, g.trackBot}, {a + th * 0.48f, g.trackBot}, {a, g.trackTop + th * 0.42f}},
                     th * 0.26f);
    Rgba tr = t.track;
    Draw(c, belt, Style(tr).Shade(0.15f, 0.2f).Rim(0.1f), [tr](float x, float, float in, Rgba col) {
        // Only the outer 5.5 pixels of the belt carry links, 4.5 lit out of every 11 along x. At
        // the belt's rear point, x 12, the sum is 1012, a multiple of 11, so a lit link begins
        // there.
        if (in < 5.5f && Mod(x + 1000.0f, 11.0f) < 4.5f) return Lit(tr, 0.22f);
        return col;
    });
    // The inner run of the belt, darker, so the wheels sit inside it.
    auto inner = Poly({{a + th * 0.3f, g.trackTop + 6}, {b - th * 0.27f, g.trackTop + 6}, {b - 6, g.trackTop + th * 0.42f},
                       {b - th * 0.5f, g.trackBot - 6}, {a + th * 0.5f, g.trackBot - 6}, {a + 6, g.trackTop + th * 0.42f}},
                      th * 0.18f);
    Draw(c, inner, Flat(Dim(tr, 0.35f)));
    // Idler at the back, drive sprocket at the front, road wheels between.
    float er = th * 0.25f;
    Wheel(c, a + th * 0.36f, g.trackTop + th * 0.4f, er, t, false);
    Wheel(c, b - th * 0.34f, g.trackTop + th * 0.4f, er, t, true);
    // At least two wheels, because the spacing below divides by n - 1.
    int n = std::max(t.wheels, 2);
    float wa = a + th * 0.78f, wb = b - th * 0.78f;
    float step = (wb - wa) / static_cast<float>(n - 1);
    // The radius is 30% of the track height unless the wheels are packed closely. With len 306,
    // trackH 62 and 7 wheels the step is about 34.2, so the limit of 0.47 steps gives 16.1 in
    // place of 18.6 and neighbours don't touch.
    float wr = std::min(th * 0.3f, step * 0.47f);
    float wy = g.trackBot - 6 - wr * 0.95f;
    for (int i = 0; i < n; ++i) Wheel(c, wa + step * static_cast<float>(i), wy, wr, t, false);
    // Rollers sit midway between road wheels, one fewer than the wheels. They are drawn just for
    // bare tracks, since skirts would cover that strip.
    if (t.skirt == 0) {
        for (int i = 0; i < n - 1; ++i) {
            float x = wa + step * (static_cast<float>(i) + 0.5f);
            Draw(c, Circle(x, g.trackTop + 7, th * 0.09f), Style(t.wheel).W(1.5f).Radial());
        }
    }
}

// Adds shadow, bands, lamp, boxes and the optional fittings to a hull that has just been filled.
// It takes the hull shape itself so that bands and snow can be clipped to any outline with Inter.
// It runs before the tracks and skirts, which then cover whatever reaches low enough.
template <class F>
void HullDetails(Canvas& c, const TankSpec& t, const BodyGeo& g, const Shape<F>& hull, const Paintwork& pw) {
    float hh = t.hullH;
    // The lower hull sits in the track's shadow; marked machines carry a band of colour above it.
    Draw(c, Inter(hull, RRect(g.x0 - 20, g.trackTop - 10, g.x1 + 20, g.hb + 10, 0)), Flat(WithA(kBlack, 0.22f)));
    // One band serves three flags. Hostile red wins over gold, and gold over hazard yellow, while
    // the hazard stripes are added whatever the base colour is.
    if (t.deco & (kHazard | kGold | kHostile)) {
        float by0 = g.ht + hh * 0.42f, by1 = g.ht + hh * 0.62f;
        Rgba band = (t.deco & kHostile) ? Hex(0xb3201c) : (t.deco & kGold) ? Hex(0xe0b040) : Hex(0xf0c020);
        Draw(c, Inter(hull, RRect(g.x0 - 20, by0, g.x1 + 20, by1, 0)), Style(band).W(0).Shade(0.15f, 0.2f).Rim(0).Gloss((t.deco & kGold) ? 0.5f : 0),
             [=](float x, float y, float in, Rgba col) {
                 // Diagonal stripes along x + y, 11 dark in every 22. Past them just lava goes
                 // over the band, so glowing cracks run on across it while blotches and dirt leave
                 // the marking clear.
                 if ((t.deco & kHazard) && Mod(x + y, 22.0f) < 11.0f) return Hex(0x202020);
                 return (t.deco & kLava) ? pw(x, y, in, col) : col;
             });
    }
    // Top edge highlight: the deck catches the light.
    Draw(c, Inter(hull, RRect(g.x0 - 20, g.ht - 10, g.x1 + 20, g.ht + 3.5f, 0)), Flat(WithA(kWhite, 0.18f)));
    // Rear exhaust box and front light.
    Draw(c, RRect(g.x0 - 6, g.ht + hh * 0.18f, g.x0 + 12, g.ht + hh * 0.42f, 3), Style(Dim(t.hull, 0.3f)).W(2));
    float lx = g.x1 - hh * 0.62f, ly = g.ht + hh * 0.3f;
    // Shapes 2 and 5 have long falling noses, so the lamp moves back and down. With hullH 28 it
    // sits 30.8 behind the front edge, where other hulls would have it at 17.4.
    if (t.hullShape == 2 || t.hullShape == 5) lx = g.x1 - hh * 1.1f, ly = g.ht + hh * 0.38f;
    Rgba lamp = (t.deco & kHostile) ? Hex(0xff3a2a) : Hex(0xffe9a0);
    Draw(c, RRect(lx - 9, ly - 6, lx + 5, ly + 6, 4), Style(t.trim).W(2));
    Draw(c, Circle(lx, ly, 4.2f), Style(lamp).W(0).Radial().Shade(0.6f, 0));
    // Stowage box on the hull side.
    float sx = g.x0 + t.len * 0.16f;
    DrawPw(c, RRect(sx, g.ht + hh * 0.12f, sx + t.len * 0.14f, g.ht + hh * 0.42f, 3), Style(Dim(t.hull, 0.18f)).W(2).Gloss(0.2f), pw);
    if (t.deco & kPlates) Rivets(c, g.x0 + 16, g.x1 - 40, g.ht + hh * 0.86f, 16, 2.2f, t.hull);
    if (t.deco & kSpikes) {
        // Spikes grow with hulls taller than 36 and never shrink below full size: hullH 74 gives k
        // of about 2.06. The three stand at 30%, 60% and 90% of the hull height, with the middle
        // one 2 further forward.
        float k = std::max(1.0f, hh / 36.0f);
        for (int i = 0; i < 3; ++i) {
            float y = g.ht + hh * (0.3f + 0.3f * static_cast<float>(i));
            float x = g.x1 - 8 * k + static_cast<float>(i == 1) * 2;
            Draw(c, Poly({{x - 6 * k, y - 7 * k}, {x + 20 * k, y}, {x - 6 * k, y + 7 * k}}, 1.5f), Style(Hex(0xc9c4b8)).W(2).Gloss(0.3f));
        }
    }
    if (t.deco & kBoss) {
        // Rocket pod on the rear deck, warheads pointing forward.
        float px = g.x0 + t.len * 0.05f, py = g.ht - 34;
        // The warheads are drawn before the pod so its box hides their tails: they start at px +
        // 50 and the box ends at px + 58. The pod begins 34 above the hull top, at a negative y
        // that FitWhole's frame has to contain.
        for (int i = 0; i < 3; ++i) {
            float ry = py + 7 + 9 * static_cast<float>(i);
            Draw(c, Capsule(px + 50, ry, px + 76, ry, 4.5f, 3.0f), Style(Hex(0xc0241c)).W(2).Gloss(0.4f));
        }
        DrawPw(c, RRect(px, py, px + 58, py + 34, 5), Style(Dim(t.hull, 0.1f)).Gloss(0.3f), pw);
        Rivets(c, px + 8, px + 50, py + 28, 14, 2, t.hull);
        Draw(c, RRect(px + 18, py + 32, px + 40, g.ht + 4, 3), Style(Dim(t.hull, 0.3f)));
    }
    if (t.deco & kSnowCap) {
        // Growing the hull by 1.5 lets the snow overhang the outline slightly. Cutting it to a
        // strip that ends 6 below the hull top makes it follow a sloped or rounded deck and vanish
        // where the nose drops away.
        Draw(c, Inter(Grow(hull, 1.5f), RRect(g.x0 - 10, g.ht - 10, g.x1 + 10, g.ht + 6, 0)), Style(Hex(0xf6fbff)).W(1.5f).Ln(Hex(0x8aa2b8)).Shade(0.1f, 0.2f));
    }
}

// Paints hull with details, then tracks, then skirts, each over the last. The caller must have set
// the canvas view to body design space first.
void PaintBody(Canvas& c, const TankSpec& t) {
    UnderScope front(c);  // wheels, skirts and details hide much of the hull and the tracks
    BodyGeo g = GeoOf(t);
    float hh = t.hullH, ht = g.ht, hb = g.hb, x0 = g.x0, x1 = g.x1, L = t.len;
    // The two blotch colours are chosen even when no camouflage flag is set; Paintwork then
    // doesn't read them.
    Paintwork pw{t.deco, t.deco & kSnowCamo ? Hex(0x8fa6bd) : Hex(0x5a4528), t.deco & kSnowCamo ? Hex(0xc4d2de) : Hex(0x394a22),
                 t.seed};
    Style hs = Style(t.hull).Gloss(t.deco & kGold ? 0.5f : 0.3f).Shade(0.22f, 0.3f);
    // A generic lambda because each outline below has its own C++ type. It keeps the fill and its
    // details together, so the switch only has to choose a shape.
    auto draw = [&](auto hull) {
        DrawPw(c, hull, hs, pw);
        HullDetails(c, t, g, hull, pw);
    };
    switch (t.hullShape) {
        case 1:  // boxy with a short glacis
            draw(Poly({{x0 + 4, ht}, {x1 - 30, ht}, {x1, ht + hh * 0.55f}, {x1 - 6, hb}, {x0, hb}, {x0, ht + 8}}, 4));
            break;
        case 2:  // low wedge
            draw(Poly({{x0 + 6, ht + 6}, {x0 + L * 0.5f, ht}, {x1, ht + hh * 0.72f}, {x1 - 12, hb}, {x0 + 2, hb}, {x0, ht + 16}}, 4));
            break;
        case 3:  // rounded
            draw(RRect(x0, ht, x1, hb, hh * 0.5f));
            break;
        case 4: {  // heavy with a raised engine deck at the back
            auto base = Poly({{x0 + 2, ht + 4}, {x1 - 46, ht + 4}, {x1, ht + hh * 0.6f}, {x1 - 8, hb}, {x0, hb}, {x0, ht + 10}}, 4);
            // The engine deck goes down before the main hull, which starts at ht + 4 and so hides
            // the deck's lower part. What remains visible is a raised step from ht - 8.
            DrawPw(c, RRect(x0 + 6, ht - 8, x0 + L * 0.34f, ht + 12, 5), Style(Dim(t.hull, 0.12f)).Gloss(0.2f), pw);
            Rivets(c, x0 + 16, x0 + L * 0.32f, ht - 1, 14, 2, t.hull);
            draw(base);
            break;
        }
        case 5:  // long pointed nose
            draw(Poly({{x0 + 14, ht}, {x1 - 90, ht}, {x1, ht + hh * 0.78f}, {x1 - 26, hb}, {x0 + 8, hb}, {x0, ht + hh * 0.45f}}, 4));
            break;
        default:  // classic sloped glacis
            draw(Poly({{x0 + 12, ht}, {x1 - 58, ht}, {x1 - 2, ht + hh * 0.62f}, {x1 - 12, hb}, {x0 + 4, hb}, {x0, ht + hh * 0.34f}}, 4));
            break;
    }
    PaintTracks(c, t, g);
    // Side skirts over the top run of the track.
    if (t.skirt > 0) {
        Rgba sc = (t.deco & kGold) ? Hex(0xd9a83a) : t.accent;
        Style ss = Style(sc).Gloss((t.deco & kGold) ? 0.6f : 0.25f).Shade(0.2f, 0.3f);
        float y0 = g.trackTop - 5, y1 = g.trackTop + t.trackH * 0.3f;
        // Used with Draw and not DrawPw, because hazard stripes are needed even when Paintwork is
        // inactive. The paint scheme runs after the stripes, so dirt or cracks would cover them
        // too.
        auto stripes = [=](float x, float y, float in, Rgba col) {
            if ((t.deco & kHazard) && Mod(x - y + 1000.0f, 24.0f) < 12.0f) col = Hex(0x1e1e1e);
            return pw(x, y, in, col);
        };
        if (t.skirt == 1) {
            Draw(c, Poly({{x0 + 8, y0}, {x1 - 12, y0}, {x1 - 2, y1 - 6}, {x1 - 10, y1}, {x0 + 6, y1}, {x0 + 2, y0 + 6}}, 3), ss, stripes);
        } else {
            // About one plate per 64 of length, rounded down, with three as the minimum. For L 272
            // that is 4 plates at a pitch of 64.5, each drawn 3 narrower than its pitch so that
            // the gaps show.
            int n = std::max(3, static_cast<int>(L / 64));
            float w = (L - 14) / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                float a = x0 + 6 + w * static_cast<float>(i);
                Draw(c, RRect(a + 1, y0, a + w - 2, y1 + 2, 3), ss, stripes);
            }
        }
        // The spacing follows the length so that long skirts aren't crowded: 27.2 for L 272 and 43
        // for L 430, and never below 22.
        Rivets(c, x0 + 18, x1 - 22, (y0 + y1) * 0.5f + 1, std::max(22.0f, L / 10), 1.8f, sc);
        if (t.deco & kSnowCap) Draw(c, RRect(x0 + 6, y0 - 3, x1 - 12, y0 + 3, 3), Style(Hex(0xf6fbff)).W(1.5f).Ln(Hex(0x8aa2b8)));
    }
}

// Adds cupola, slit, bands and fittings over a turret body that has just been filled. The body
// shape is passed in so the accent band and snow can be clipped to it. PaintTurret draws the
// mantlet afterwards, over the front edge.
template <class F>
void TurretDetails(Canvas& c, const TankSpec& t, const TurGeo& g, const Shape<F>& body, const Paintwork& pw) {
    (void)pw;
    float cx = g.L + t.turW * 0.32f;
    // Commander's cupola with its hatch.
    if (t.turret != 3) {
        DrawPw(c, RRect(cx - 13, g.T - 9, cx + 13, g.T + 6, 5), Style(Dim(t.hull, 0.1f)).Gloss(0.3f).W(2.2f), pw);
        Draw(c, RRect(cx - 16, g.T - 12, cx + 8, g.T - 7, 2.5f), Style(Dim(t.hull, 0.25f)).W(2));
    }
    // Vision slit, a red glow on hostile machines.
    Rgba slit = (t.deco & (kRedEye | kHostile)) ? Hex(0xff3020) : Hex(0x9fd0e0);
    float sx = g.R - t.turW * 0.32f, sy = g.T + t.turH * 0.3f;
    Draw(c, RRect(sx - 10, sy - 3.5f, sx + 10, sy + 3.5f, 3), Style(Hex(0x1c1c22)).W(1.5f));
    Draw(c, RRect(sx - 8, sy - 1.8f, sx + 8, sy + 1.8f, 1.8f), Flat(slit));
    if (t.deco & (kRedEye | kHostile)) Soft(c, RRect(sx - 8, sy - 1.8f, sx + 8, sy + 1.8f, 1.8f), WithA(Hex(0xff4020), 0.5f), 0, 7, true);
    // Accent band, clipped to the turret.
    float by = g.T + t.turH * 0.62f;
    Rgba band = (t.deco & kHostile) ? Hex(0xb3201c) : (t.deco & kGold) ? Hex(0xe0b040) : t.accent;
    // Hazard yellow overrides the other colours here, which is the reverse of the hull band, where
    // hostile red comes first.
    if (t.deco & kHazard) band = Hex(0xf0c020);
    Draw(c, Inter(body, RRect(g.L - 30, by, g.R + 30, by + t.turH * 0.16f, 0)), Style(band).W(0).Rim(0).Gloss(t.deco & kGold ? 0.5f : 0));
    if (t.deco & kPlates) Rivets(c, g.L + 10, g.R - 16, g.B - 7, 13, 1.8f, t.hull);
    // The antenna leans backward from L + 10 to L - 2, and its ball is drawn after the rod to cap
    // it. The tip lies 18 above the turret top, within the margin TurOf adds.
    if (t.deco & kAntenna) {
        Draw(c, Capsule(g.L + 10, g.T + 4, g.L - 2, g.T - 18, 1.4f), Style(Hex(0x3a3a3a)).W(1.2f).Flat());
        Draw(c, Circle(g.L - 2, g.T - 18, 2.5f), Style((t.deco & kHostile) ? Hex(0xff3020) : Hex(0xd0d0d0)).W(1.2f));
    }
    if (t.deco & kSnowCap) {
        Draw(c, Inter(Grow(body, 1.5f), RRect(g.L - 20, g.T - 20, g.R + 20, g.T + 5, 0)), Style(Hex(0xf6fbff)).W(1.5f).Ln(Hex(0x8aa2b8)).Shade(0.1f, 0.2f));
    }
}

// Draws one gun along the centre line yb. The tube starts 8 inside the turret's front edge, and
// the body drawn afterwards hides that root. The end xe is R + barLen, the same point LayoutOf and
// FitWhole report as the muzzle, so the three must agree.
void Barrel(Canvas& c, const TankSpec& t, const TurGeo& g, float yb) {
    float xs = g.R - 8, xe = g.R + t.barLen, r = t.barR;
    Rgba bc = (t.deco & kGold) ? Hex(0xd0a040) : Dim(t.hull, 0.12f);
    // Comes after the gold choice and so wins over it: lava guns are a dark metal and not a tint
    // of the hull.
    if (t.deco & kLava) bc = Hex(0x2c2622);
    Style bs = Style(bc).Gloss(0.45f).Shade(0.3f, 0.4f).Rim(0.15f, 3);
    // The howitzer returns early, so it gets neither the tapered tube nor the red hostile ring.
    // With r 14 its bell is 18.9 high on either side of the axis.
    if (t.muzzle == 2) {  // short fat howitzer tube with a bell
        Draw(c, RRect(xs, yb - r, xe - 10, yb + r, 3), bs);
        Draw(c, RRect(xe - 26, yb - r * 1.35f, xe, yb + r * 1.35f, 5), bs);
        Draw(c, RRect(xe - 5, yb - r * 0.8f, xe - 1, yb + r * 0.8f, 1.5f), Flat(Hex(0x141414)));
        return;
    }
    // The end circle is centred half a radius short of xe and is 0.82 r wide, so the rounded tip
    // passes xe by 0.32 r. At r 6.5 that is about 2, well within the 8 that TurOf leaves in front.
    Draw(c, Capsule(xs, yb, xe - r * 0.5f, yb, r, r * 0.82f), bs);
    if (t.muzzle == 4) Draw(c, Ellipse(xs + (xe - xs) * 0.5f, yb, r * 3.0f, r * 1.45f), bs);
    if (t.muzzle == 1) {
        // Twin guns get slimmer brakes because their axes are 3.3 r apart: two half-heights of 1.3
        // r leave 0.7 r between them, where 1.45 would leave 0.4 r.
        float mr = t.barrels == 2 ? 1.3f : 1.45f;
        Draw(c, RRect(xe - 22, yb - r * mr, xe, yb + r * mr, 3), bs);
        Draw(c, RRect(xe - 15, yb - r * mr, xe - 11, yb + r * mr, 1), Flat(Hex(0x181818)));
    }
    // Three rings step back from the tip at 12, 36 and 60, and the glow is laid over the end of
    // the gun after them. The hostile red ring is left out for this muzzle.
    if (t.muzzle == 3) {
        for (int i = 0; i < 3; ++i) {
            float x = xe - 12 - 24 * static_cast<float>(i);
            Draw(c, RRect(x - 4, yb - r * 1.55f, x + 4, yb + r * 1.55f, 3), Style(t.accent).Gloss(0.4f).W(2));
        }
        Soft(c, Circle(xe, yb, r * 0.8f), WithA(Hex(0x60fff0), 0.8f), 0, 8, true);
    }
    if ((t.deco & kHostile) && t.muzzle != 3) Draw(c, RRect(xe - 8, yb - r * 1.05f, xe - 3, yb + r * 1.05f, 1.5f), Flat(Hex(0xc0241c)));
}

// Paints barrels, then body with details, then the mantlet, so each joint is hidden by the next
// layer. It needs a view with the turret sprite's top left corner as the origin, which is not the
// body's origin.
void PaintTurret(Canvas& c, const TankSpec& t) {
    TurGeo g = TurOf(t);
    float L = g.L, R = g.R, T = g.T, B = g.B, W = t.turW, H = t.turH, ry = g.ry;
    // The seed differs from the hull's by 3, so the blotches on the turret don't repeat those
    // beneath it.
    Paintwork pw{t.deco, t.deco & kSnowCamo ? Hex(0x8fa6bd) : Hex(0x5a4528), t.deco & kSnowCamo ? Hex(0xc4d2de) : Hex(0x394a22),
                 t.seed + 3};
    if (t.barrels == 2) {
        Barrel(c, t, g, ry - g.spread * 0.5f);
        Barrel(c, t, g, ry + g.spread * 0.5f);
    } else {
        Barrel(c, t, g, ry);
    }
    Style ts = Style(t.hull).Gloss(t.deco & kGold ? 0.55f : 0.35f).Shade(0.25f, 0.3f);
    auto draw = [&](auto body) {
        DrawPw(c, body, ts, pw);
        TurretDetails(c, t, g, body, pw);
    };
    switch (t.turret) {
        case 1:
            draw(Poly({{L, T + H * 0.3f}, {L + W * 0.18f, T}, {R - W * 0.3f, T}, {R, T + H * 0.55f}, {R - W * 0.1f, B}, {L + 4, B}}, 4));
            break;
        case 2:
            // The rear bin is drawn first and reaches 12 inside the body, which then covers the
            // overlap. Its back edge is at L - 14, so x 4, still within the sprite.
            DrawPw(c, RRect(L - 14, T + 6, L + 12, B - 6, 4), Style(Dim(t.hull, 0.15f)), pw);
            draw(RRect(L, T, R, B, 6));
            break;
        case 3:
            draw(Poly({{L, T + H * 0.3f}, {L + W * 0.14f, T}, {R - W * 0.34f, T}, {R, T + H * 0.62f}, {R, B}, {L, B}}, 4));
            break;
        case 4:
            draw(RRect(L, T, R, B, H * 0.42f));
            break;
        case 5:
            draw(Poly({{L, T + H * 0.15f}, {L + W * 0.1f, T}, {R - W * 0.26f, T}, {R, T + H * 0.42f}, {R, B}, {L, B}}, 5));
            break;
        default: {
            // The ellipse is centred on the turret's bottom line with a half-height of H, so
            // cutting it at B leaves a dome whose top is exactly T. It is 2% of the width larger
            // than the turret on each side.
            auto dome = Inter(Ellipse(g.rx + W * 0.05f, B, W * 0.52f, H), RRect(L - 10, T - 10, R + 10, B, 0));
            draw(dome);
            break;
        }
    }
    // Gun mantlet over the barrel roots.
    float mh = t.barrels == 2 ? g.spread * 0.5f + t.barR * 1.9f : t.barR * 2.0f;
    Rgba mc = (t.deco & kGold) ? Hex(0xd8a838) : Dim(t.hull, 0.08f);
    // Drawn last to cover the place where the guns enter the body. For twin guns of radius 5.5 the
    // half-height is about 19.5, enough to span the outer tube edges at about 14.6 from the axis.
    DrawPw(c, RRect(R - 12, ry - mh, R + 10, ry + mh, 6), Style(mc).Gloss(0.35f), pw);
}

// The twelve player tanks, lightest first.
TankSpec PlayerSpec(int i) {
    TankSpec t;
    // Steps of 7 give each player tank its own noise offset, from 11 to 88.
    t.seed = 11 + i * 7;
    switch (i) {
        case 0:  // olive: the classic
            t.hull = Hex(0x6f7f34), t.accent = Hex(0x8f9d4a);
            t.len = 262, t.hullH = 32, t.trackH = 54, t.wheels = 5, t.hullShape = 0, t.skirt = 1;
            t.turret = 0, t.turW = 118, t.turH = 50, t.barLen = 100, t.barR = 6.5f, t.deco = kAntenna;
            break;
        case 1:  // sand: light and low, angular turret
            t.hull = Hex(0xcfae6c), t.accent = Hex(0xa88a52);
            t.len = 264, t.hullH = 28, t.trackH = 52, t.wheels = 4, t.hullShape = 2, t.skirt = 0;
            t.turret = 1, t.turW = 116, t.turH = 44, t.barLen = 118, t.barR = 5.5f, t.mountF = 0.42f;
            break;
        case 2:  // steel blue: boxy, muzzle brake
            t.hull = Hex(0x50749a), t.accent = Hex(0x3d5a7a);
            t.len = 272, t.hullH = 34, t.trackH = 56, t.wheels = 5, t.hullShape = 1, t.skirt = 2;
            t.turret = 2, t.turW = 122, t.turH = 50, t.barLen = 104, t.barR = 7, t.muzzle = 1, t.deco = kPlates;
            break;
        case 3:  // dark red: wedge, long gun
            t.hull = Hex(0x8c2c24), t.accent = Hex(0x5e1e1a);
            t.len = 278, t.hullH = 32, t.trackH = 56, t.wheels = 5, t.hullShape = 2, t.skirt = 1;
            t.turret = 1, t.turW = 124, t.turH = 48, t.barLen = 136, t.barR = 6, t.mountF = 0.43f, t.deco = kAntenna;
            break;
        case 4:  // light grey: rounded, fume extractor
            t.hull = Hex(0xb7bcc0), t.accent = Hex(0x8a9095);
            t.len = 282, t.hullH = 36, t.trackH = 58, t.wheels = 6, t.hullShape = 3, t.skirt = 1;
            t.turret = 4, t.turW = 128, t.turH = 54, t.barLen = 110, t.barR = 7, t.muzzle = 4;
            break;
        case 5:  // teal: sleek, rail gun
            t.hull = Hex(0x2e958c), t.accent = Hex(0x1f6660);
            t.len = 288, t.hullH = 32, t.trackH = 54, t.wheels = 6, t.hullShape = 5, t.skirt = 1;
            t.turret = 3, t.turW = 142, t.turH = 42, t.barLen = 132, t.barR = 5.5f, t.muzzle = 3, t.mountF = 0.42f;
            break;
        case 6:  // black and yellow: heavy, hazard stripes
            t.hull = Hex(0x2e2e30), t.accent = Hex(0xf0c020), t.trim = Hex(0x111111);
            t.len = 292, t.hullH = 38, t.trackH = 60, t.wheels = 6, t.hullShape = 1, t.skirt = 1;
            t.turret = 2, t.turW = 130, t.turH = 54, t.barLen = 104, t.barR = 8.5f, t.muzzle = 1, t.deco = kHazard | kPlates;
            break;
        case 7:  // orange: short thick gun
            t.hull = Hex(0xe57d22), t.accent = Hex(0xb55a14);
            t.len = 294, t.hullH = 38, t.trackH = 60, t.wheels = 6, t.hullShape = 0, t.skirt = 2;
            t.turret = 0, t.turW = 134, t.turH = 58, t.barLen = 84, t.barR = 10.5f, t.muzzle = 1, t.deco = kAntenna;
            break;
        case 8:  // purple: twin guns
            t.hull = Hex(0x6e44a6), t.accent = Hex(0x4c2c7a);
            t.len = 298, t.hullH = 38, t.trackH = 60, t.wheels = 6, t.hullShape = 1, t.skirt = 1;
            t.turret = 1, t.turW = 136, t.turH = 60, t.barrels = 2, t.barLen = 110, t.barR = 5.5f, t.deco = kPlates;
            break;
        case 9:  // camouflage: heavy, long gun
            t.hull = Hex(0x7a6a3e), t.accent = Hex(0x55482a);
            t.len = 306, t.hullH = 40, t.trackH = 62, t.wheels = 7, t.hullShape = 4, t.skirt = 2;
            t.turret = 4, t.turW = 140, t.turH = 58, t.barLen = 138, t.barR = 7.5f, t.muzzle = 1, t.deco = kCamo | kAntenna;
            break;
        case 10:  // white and gold: stubby howitzer
            t.hull = Hex(0xf0ece2), t.accent = Hex(0xd6a638), t.trim = Hex(0xb08428), t.wheel = Hex(0xd8c48a);
            t.len = 312, t.hullH = 42, t.trackH = 62, t.wheels = 7, t.hullShape = 3, t.skirt = 1;
            t.turret = 5, t.turW = 146, t.turH = 66, t.barLen = 56, t.barR = 14, t.muzzle = 2, t.deco = kGold;
            break;
        // Serves index 11 and also any index outside 0 to 10, so a thirteenth tank needs its own
        // case or it will look like this one.
        default:  // crimson and black: the heaviest, twin long guns
            t.hull = Hex(0x252024), t.accent = Hex(0xb8142c), t.trim = Hex(0x100c0e), t.wheel = Hex(0x6a6266);
            t.len = 328, t.hullH = 44, t.trackH = 64, t.wheels = 7, t.hullShape = 4, t.skirt = 2;
            t.turret = 2, t.turW = 150, t.turH = 62, t.barrels = 2, t.barLen = 132, t.barR = 6.5f, t.muzzle = 1,
            t.deco = kPlates | kSpikes;
            break;
    }
    return t;
}

// The look of one enemy theme. Vehicles take the hull, accent, track and wheel colours; towers use
// hull as their metal and the two stone colours for masonry. The name becomes part of the
// registered sprite names.
struct SetLook {
    const char* name;
    Rgba hull, accent, track, wheel, stone, stone2;
    unsigned deco;
};
// The order matters: PaintTower tests for index 2, 3 and 4 by number, with 3 as snow and 4 as
// lava, and RegisterTankArt loops over exactly five rows. Moving or adding rows means changing
// those places too.
const SetLook kSets[] = {
    {"forest", Hex(0x4a5628), Hex(0x3a3020), Hex(0x2c2a26), Hex(0x6e6a5c), Hex(0x7d7767), Hex(0x56503f), kCamo},
    {"desert", Hex(0xae9462), Hex(0x7e6440), Hex(0x3a3229), Hex(0x8a7c60), Hex(0xcfb07a), Hex(0xa2844e), kRust},
    {"gray", Hex(0x646a70), Hex(0x464b52), Hex(0x2a2b2e), Hex(0x7f8388), Hex(0x8e9194), Hex(0x67696c), kPlates},
    {"snow", Hex(0xd7e0e8), Hex(0x7d93a8), Hex(0x2e3440), Hex(0x8c98a6), Hex(0xc6d0da), Hex(0x8d9cad), kSnowCamo | kSnowCap},
    {"lava", Hex(0x2a2320), Hex(0x3a2a22), Hex(0x1a1614), Hex(0x5a4a42), Hex(0x3a302c), Hex(0x221c1a), kLava},
};

// Takes colours and flags from the set and proportions from the kind. Set must be 0 to 4, since it
// indexes kSets directly; a kind other than 0 or 1 gives the heavy. The set affects only colours,
// flags and seed, which WholeMuzzle relies on.
TankSpec EnemySpec(int set, int kind) {
    const SetLook& s = kSets[set];
    TankSpec t;
    t.hull = s.hull, t.accent = s.accent, t.track = s.track, t.wheel = s.wheel, t.trim = Hex(0x1a1616);
    // The kinds below add flags with |= because a plain assignment would lose the set's paint
    // scheme and the hostile marking.
    t.deco = s.deco | kHostile;
    t.seed = 101 + set * 13 + kind * 5;
    switch (kind) {
        case 0:  // scout: low wedge, small dome, short gun
            t.len = 238, t.hullH = 26, t.trackH = 48, t.wheels = 4, t.hullShape = 2, t.skirt = 0;
            t.turret = 0, t.turW = 96, t.turH = 38, t.barLen = 74, t.barR = 5, t.mountF = 0.4f;
            t.deco |= kAntenna;
            break;
        case 1:  // medium: angular turret, muzzle brake
            t.len = 254, t.hullH = 30, t.trackH = 52, t.wheels = 5, t.hullShape = 0, t.skirt = 1;
            t.turret = 1, t.turW = 118, t.turH = 44, t.barLen = 92, t.barR = 6.5f, t.muzzle = 1;
            break;
        default:  // heavy: boxy, spiked, long gun
            t.len = 266, t.hullH = 36, t.trackH = 54, t.wheels = 6, t.hullShape = 4, t.skirt = 2;
            t.turret = 2, t.turW = 128, t.turH = 48, t.barLen = 100, t.barR = 8, t.muzzle = 1;
            t.deco |= kSpikes;
            break;
    }
    return t;
}

// Starts from the heavy enemy, so it inherits the set's colours and flags, then replaces the
// proportions and adds fittings. The seed moves by 50 so its pattern differs from the heavy's.
TankSpec BossSpec(int set) {
    TankSpec t = EnemySpec(set, 2);
    t.len = 430, t.hullH = 74, t.trackH = 104, t.wheels = 7, t.hullShape = 4, t.skirt = 2;
    t.turret = 4, t.turW = 230, t.turH = 104, t.barrels = 2, t.barLen = 150, t.barR = 13, t.muzzle = 1, t.mountF = 0.48f;
    t.deco |= kSpikes | kRedEye | kPlates | kAntenna | kBoss;
    t.seed += 50;
    return t;
}

// Body and turret composed into one picture fitted to a w x h canvas with 'pad' pixels clear on each side.
struct WholeFit {
    float s, ox, oy, tx, ty;  // design-to-pixel scale and offset; turret sprite origin in body design space
    Pt muzzle;                // barrel tip (the upper one of a twin gun), pixels
};
// Encloses body and turret in one box, takes the smaller of the two scales so both directions fit,
// centres the box sideways and rests it on the bottom padding. It needs no canvas, so WholeMuzzle
// can find the barrel tip of a picture without painting it.
WholeFit FitWhole(const TankSpec& t, float w, float h, float pad) {
    BodyGeo bg = GeoOf(t);
    TurGeo tg = TurOf(t);
    Pt m = MountOf(t);
    WholeFit f{};
    // Shifts the turret sprite so that its turning point falls exactly on the ring of the hull.
    f.tx = m.x - tg.rx, f.ty = m.y - tg.ry;
    // The top allows 22 above the turret for cupola and antenna, and the right side is whichever
    // reaches further, nose or gun. For the scout this box runs from (0, -47) to (254, 84), so on
    // 270 x 144 with pad 3.6 the width decides and the scale is about 1.035.
    Box all{bg.x0 - 10, std::min(f.ty + tg.T - 22, 0.0f), std::max(bg.x1 + 6, f.tx + tg.R + t.barLen + 4), bg.trackBot + 2};
    f.s = std::min((w - 2 * pad) / (all.x1 - all.x0), (h - 2 * pad) / (all.y1 - all.y0));
    f.ox = (w - (all.x1 - all.x0) * f.s) * 0.5f - all.x0 * f.s;
    f.oy = h - pad - all.y1 * f.s;
    // Half the spread is subtracted because a smaller y is higher, which selects the upper gun.
    // The scout's tip is at design x 232, so it lands near pixel (243.6, 47.3).
    f.muzzle = {f.ox + (f.tx + tg.R + t.barLen) * f.s, f.oy + (f.ty + tg.ry - tg.spread * 0.5f) * f.s};
    return f;
}
void PaintWhole(Canvas& c, const TankSpec& t, float pad) {
    WholeFit f = FitWhole(t, static_cast<float>(c.w), static_cast<float>(c.h), pad);
    c.View(f.s, f.ox, f.oy);
    PaintBody(c, t);
    // The same scale with the origin moved to the turret sprite's corner. The body has to be
    // finished by now, because the turret overlaps it.
    c.View(f.s, f.ox + f.tx * f.s, f.oy + f.ty * f.s);
    PaintTurret(c, t);
    // Puts back the plain pixel view, so later drawing on this canvas isn't scaled or shifted.
    c.View(1, 0, 0);
}

// Towers: design units are the sprite's pixels (80 per world unit).
template <class Pat>
void StoneBlocks(Canvas& c, Box b, const SetLook& s, float rowH, Pat pat) {
    auto shape = RRect(b.x0, b.y0, b.x1, b.y1, 5);
    Rgba st = s.stone, st2 = s.stone2;
    Draw(c, shape, Style(st).Shade(0.2f, 0.3f), [=](float x, float y, float in, Rgba col) {
        // Blocks are twice as wide as they are high, and odd rows shift by half a block. With rowH
        // 22 each block is 44 long and every second row moves by 22, so the upright joints don't
        // line up.
        float row = Floor((y - b.y0) / rowH);
        float off = Mod(row, 2.0f) * rowH;
        float fx = Mod(x - b.x0 + off + 1000.0f, rowH * 2.0f), fy = Mod(y - b.y0 + 1000.0f, rowH);
        // Hashing the block's column and row gives all of its pixels one tint, and the same tint
        // on each run.
        float n = Hash(static_cast<int>(Floor((x - b.x0 + off) / (rowH * 2))), static_cast<int>(row), 3);
        col = Mix(col, st2, n * 0.45f);
        // Joints replace the tint in the first 2 pixels of each block. The extra pattern is
        // applied after them, so lava cracks cross blocks and joints alike.
        if (fx < 2.0f || fy < 2.0f) col = Dim(st2, 0.25f);
        return pat(x, y, in, col);
    });
}

// Kind 0 is the stone tower and any other kind the bunker. Coordinates are fixed on a 240 x 320
// canvas and not derived from a spec, so a moved gun must be copied by hand into WholeMuzzle.
void PaintTower(Canvas& c, int set, int kind) {
    const SetLook& s = kSets[set];
    Paintwork pw{s.deco, set == 3 ? Hex(0x8fa6bd) : Hex(0x5a4528), set == 3 ? Hex(0xc4d2de) : Hex(0x394a22), 40 + set};
    Rgba metal = s.hull;
    Rgba red = Hex(0xc0241c);
    bool snow = set == 3, lava = set == 4;
    // Lava cracks for masonry, with the same thresholds as Paintwork. On other sets it hands the
    // colour back untouched, so the stone painters can call it without a test.
    auto lavaPat = [=](float x, float y, float in, Rgba col) {
        if (!lava) return col;
        float e = Cells(x / 40.0f, y / 40.0f);
        return Mix(col, Rgba{1.5f, 0.5f, 0.08f, col.a}, (1 - Smooth(0.015f, 0.05f, e)) * Smooth(2, 5, in));
    };
    // A slab of snow with two round drips at 30% and 70% of its width. It does nothing on other
    // sets, so the calls below are unconditional.
    auto snowCap = [&](float x0, float x1, float y) {
        if (!snow) return;
        Draw(c, Union(RRect(x0 - 3, y - 7, x1 + 3, y + 3, 4), Union(Circle(x0 + (x1 - x0) * 0.3f, y + 3, 5), Circle(x0 + (x1 - x0) * 0.7f, y + 2, 4))),
             Style(Hex(0xf6fbff)).W(2).Ln(Hex(0x7d93a8)).Shade(0.05f, 0.2f));
    };
    if (kind == 0) {
        // Tapered stone tower, platform, gun house with a long gun.
        auto base = Poly({{26, 314}, {214, 314}, {186, 156}, {54, 156}}, 4);
        // The same brick bond as in StoneBlocks with rows of 20 from y 156 and blocks of 40, cut
        // here by the sloping sides. At y 180 the row is 1, so its joints shift by 20.
        Draw(c, base, Style(s.stone).Shade(0.15f, 0.35f), [=](float x, float y, float in, Rgba col) {
            float row = Floor((y - 156) / 20);
            float off = Mod(row, 2.0f) * 20;
            float fx = Mod(x + off + 1000.0f, 40.0f), fy = Mod(y - 156 + 1000.0f, 20.0f);
            col = Mix(col, s.stone2, Hash(static_cast<int>(Floor((x + off) / 40)), static_cast<int>(row), 5) * 0.5f);
            if (fx < 2.2f || fy < 2.2f) col = Dim(s.stone2, 0.3f);
            return lavaPat(x, y, in, col);
        });
        Draw(c, RRect(96, 238, 144, 314, 20), Style(Hex(0x2a2622)).Shade(-0.2f, 0.1f));  // doorway
        Draw(c, RRect(100, 180, 140, 196, 3), Style(Hex(0x1c1a1a)));                  // loophole
        DrawPw(c, RRect(36, 134, 204, 160, 6), Style(metal).Gloss(0.3f), pw);
        Rivets(c, 48, 192, 147, 16, 2.2f, metal);
        snowCap(36, 204, 134);
        // Gun house and barrel.
        Draw(c, RRect(150, 90, 232, 104, 4), Style(Dim(metal, 0.1f)).Gloss(0.45f).Shade(0.3f, 0.4f));
        // The muzzle block ends at x 234 and is centred on y 97. WholeMuzzle repeats both numbers
        // for kind 3.
        Draw(c, RRect(210, 85, 234, 109, 3), Style(Dim(metal, 0.15f)).Gloss(0.4f));
        Draw(c, RRect(226, 88, 229, 106, 1), Flat(red));
        // The house comes after the gun and reaches x 172, hiding the barrel's root at 150.
        auto house = Poly({{58, 134}, {58, 84}, {76, 62}, {150, 62}, {172, 84}, {172, 134}}, 6);
        DrawPw(c, house, Style(metal).Gloss(0.35f), pw);
        Draw(c, Inter(house, RRect(40, 112, 190, 120, 0)), Flat(red));
        Draw(c, RRect(126, 80, 160, 88, 3), Style(Hex(0x1c1c20)).W(1.5f));
        Draw(c, RRect(128, 82, 158, 86, 2), Flat(Hex(0xff3a24)));
        Soft(c, RRect(128, 82, 158, 86, 2), WithA(Hex(0xff4020), 0.5f), 0, 8, true);
        Draw(c, Capsule(80, 64, 72, 24, 1.6f), Style(Hex(0x3a3a3a)).W(1.2f).Flat());
        Draw(c, Circle(72, 22, 3.5f), Style(Hex(0xff3020)).W(1.5f));
        Soft(c, Circle(72, 22, 3.5f), WithA(Hex(0xff4020), 0.6f), 0, 8, true);
        snowCap(66, 164, 64);
    } else {
        // Bunker: block pedestal, armoured dome, twin guns, sandbags.
        StoneBlocks(c, Box{16, 226, 224, 314}, s, 22, lavaPat);
        Draw(c, RRect(150, 170, 234, 181, 3), Style(Dim(metal, 0.1f)).Gloss(0.45f).Shade(0.3f, 0.4f));
        Draw(c, RRect(150, 196, 234, 207, 3), Style(Dim(metal, 0.1f)).Gloss(0.45f).Shade(0.3f, 0.4f));
        // The upper gun ends at x 236 with its axis at y 175.5, midway between 170 and 181.
        // WholeMuzzle uses these figures for kind 4.
        Draw(c, RRect(220, 166, 236, 185, 3), Style(Dim(metal, 0.15f)));
        Draw(c, RRect(220, 192, 236, 211, 3), Style(Dim(metal, 0.15f)));
        // Centred on the pedestal line y 232 and cut there, so only the upper half remains: top at
        // y 120, sides at x 18 and 206. It hides the gun roots, which start at x 150.
        auto dome = Inter(Ellipse(112, 232, 94, 112), RRect(0, 100, 240, 232, 0));
        DrawPw(c, dome, Style(metal).Gloss(0.35f).Radial().Shade(0.3f, 0.35f), pw);
        Draw(c, Inter(dome, Ring(112, 232, 74, 4)), Flat(Dim(metal, 0.3f)));
        Draw(c, Inter(dome, RRect(0, 208, 240, 216, 0)), Flat(red));
        Draw(c, RRect(138, 160, 178, 216, 8), Style(Dim(metal, 0.2f)).Gloss(0.3f));
        Draw(c, RRect(112, 148, 164, 158, 4), Style(Hex(0x1c1c20)).W(1.5f));
        Draw(c, RRect(115, 151, 161, 155, 2), Flat(Hex(0xff3a24)));
        Soft(c, RRect(115, 151, 161, 155, 2), WithA(Hex(0xff4020), 0.5f), 0, 8, true);
        // Periscope and a small dish on top.
        Draw(c, RRect(80, 104, 92, 128, 3), Style(Dim(metal, 0.2f)));
        Draw(c, Capsule(86, 104, 66, 86, 2), Style(Hex(0x3a3a3a)).W(1.5f));
        Draw(c, Ellipse(62, 82, 14, 6), Style(Hex(0xb0b4b8)).W(2));
        // The cap is the dome grown by 2 and cut off at y 136, 16 below its top, so the snow
        // follows the curve.
        if (snow) Draw(c, Inter(Grow(dome, 2), RRect(0, 100, 240, 136, 0)), Style(Hex(0xf6fbff)).W(2).Ln(Hex(0x7d93a8)).Shade(0.05f, 0.2f));
        // Sandbags (or rocks) along the foot of the dome.
        Rgba bag = set == 4 ? Hex(0x3a302c) : set == 3 ? Hex(0xdde6ee) : set == 2 ? Hex(0x8a8672) : Hex(0xb09a6a);
        // Each bag is 30 wide but they stand 26 apart, so each one overlaps the one before by 4
        // and the row has no gaps.
        for (int i = 0; i < 5; ++i) {
            float x = 34 + 26 * static_cast<float>(i);
            Draw(c, Ellipse(x, 224, 15, 9), Style(bag).W(2).Shade(0.25f, 0.3f));
        }
        snowCap(16, 224, 226);
    }
}

}  // namespace

// Copies a look supplied from outside into a TankSpec and paints it whole. Track, wheel and trim
// colours aren't copied and keep the TankSpec defaults. The deco bits pass straight through, so
// they must carry the same values as Deco.
void PaintVehicle(Canvas& c, const VehicleLook& v, float pad) {
    TankSpec t;
    t.hull = Hex(v.hull), t.accent = Hex(v.accent);
    t.len = v.len, t.hullH = v.hullH, t.trackH = v.trackH, t.wheels = v.wheels, t.hullShape = v.hullShape;
    t.skirt = v.skirt, t.turret = v.turret, t.turW = v.turW, t.turH = v.turH, t.mountF = v.mountF;
    t.barrels = v.barrels, t.barLen = v.barLen, t.barR = v.barR, t.muzzle = v.muzzle, t.deco = v.deco, t.seed = v.seed;
    PaintWhole(c, t, pad);
}

// Converts design pixels, measured from the top left with y down, to world units from the body
// sprite's centre with y up. An index outside 0 to 11 is clamped to the nearest tank.
TankArtLayout LayoutOf(int i) {
    TankSpec t = PlayerSpec(std::clamp(i, 0, 11));
    BodyGeo bg = GeoOf(t);
    TurGeo tg = TurOf(t);
    Pt m = MountOf(t);
    TankArtLayout l{};
    // For tank 0 the mount (127.9, -12) on a 282 x 100 body becomes (-0.131, 0.62).
    l.turretMount = {(m.x - bg.W * 0.5f) / 100.0f, (bg.H * 0.5f - m.y) / 100.0f};
    // Measured from the turning point, not from the body. Tank 0 gives (64.9 + 100) / 100 = 1.649,
    // and y is 0 because the gun axis runs through that point; twin guns lie half of barrelSpread
    // to either side.
    l.muzzle = {(tg.R - tg.rx + t.barLen) / 100.0f, 0};
    l.barrelSpread = tg.spread / 100.0f;
    return l;
}

// Registers bodies, turrets, icons, enemies, towers and bosses. The two registrar flags are
// changed for this batch and restored at the end, so art registered later isn't affected. Specs
// are captured by value, which keeps each painter independent of the loop variables.
void RegisterTankArt(Registrar& r) {
    bool bleed = r.bleed, front = r.front;
    r.bleed = false;  // every vehicle edge is a dark outline
    r.front = true;
    for (int i = 0; i < 12; ++i) {
        TankSpec t = PlayerSpec(i);
        BodyGeo bg = GeoOf(t);
        TurGeo tg = TurOf(t);
        std::string n = std::to_string(i);
        r.Add("tank_body_" + n, static_cast<int>(std::ceil(bg.W * kVs)), static_cast<int>(std::ceil(bg.H * kVs)), kVehiclePpu,
              [t, bg](Canvas& c) {
                  // Sizes were rounded up to whole pixels, so half of the remainder goes on each
                  // side. A width of 282 scales to 253.8 on a 254 pixel canvas and shifts by 0.1,
                  // which keeps the body centred as LayoutOf assumes.
                  c.View(kVs, (static_cast<float>(c.w) - bg.W * kVs) * 0.5f, (static_cast<float>(c.h) - bg.H * kVs) * 0.5f);
                  PaintBody(c, t);
              });
        int tw = static_cast<int>(std::ceil(tg.W * kVs)), th = static_cast<int>(std::ceil(tg.H * kVs));
        // The turret is painted from the corner without centring, so the last argument gives its
        // turning point as a fraction of the rounded size, with y counted from the bottom. For
        // tank 0 the x part is 64 / 220, about 0.29.
        r.Add("tank_turret_" + n, tw, th, kVehiclePpu, [t](Canvas& c) { c.View(kVs, 0, 0), PaintTurret(c, t); },
              {tg.rx * kVs / static_cast<float>(tw), 1 - tg.ry * kVs / static_cast<float>(th)});
        r.Add("tank_icon_" + n, 160, 100, 100, [t](Canvas& c) { PaintWhole(c, t, 4); });
    }
    for (int s = 0; s < 5; ++s) {
        std::string set = kSets[s].name;
        for (int k = 0; k < 3; ++k) {
            TankSpec t = EnemySpec(s, k);
            // The canvas size and the padding of 3.6 are repeated in WholeMuzzle. Changing them
            // only here would shift the picture away from the reported muzzle.
            r.Add("enemy_" + set + "_" + std::to_string(k), kEnemyW, kEnemyH, kVehiclePpu, [t](Canvas& c) { PaintWhole(c, t, 3.6f); });
        }
        // Towers are designed on 240 x 320 (80 per unit) and painted at 64 per unit.
        for (int k = 0; k < 2; ++k) {
            r.Add("tower_" + set + "_" + std::to_string(k), 192, 256, 64, [s, k](Canvas& c) {
                c.View(0.8f, 0, 0);
                PaintTower(c, s, k);
            });
        }
        TankSpec b = BossSpec(s);
        // 384 x 224 at 64 pixels per unit is 6 x 3.5 units. WholeMuzzle repeats these numbers and
        // the padding of 5 for bosses.
        r.Add("boss_" + set, 384, 224, 64, [b](Canvas& c) { PaintWhole(c, b, 5); });
    }
    r.bleed = bleed, r.front = front;
}

// Returns the gun tip relative to the sprite's centre, in world units with y up. Kinds 0 to 2 are
// vehicles, 3 and 4 the towers, 5 and above the boss, and negative kinds count as 0. Set 0 stands
// in for all sets because they share the same proportions.
eng::Vec2 WholeMuzzle(int kind) {
    // Gives (1.425, 0.7875): the tip is 114 pixels right of the centre and 63 above it, at 80 per
    // unit.
    if (kind == 3) return {(234 - 120) / 80.0f, (160 - 97) / 80.0f};
    // The upper of the two bunker guns lies 15.5 pixels below the centre, so y is negative, about
    // -0.19.
    if (kind == 4) return {(236 - 120) / 80.0f, (160 - 175.5f) / 80.0f};
    bool boss = kind >= 5;
    TankSpec t = boss ? BossSpec(0) : EnemySpec(0, std::clamp(kind, 0, 2));
    float w = boss ? 384.0f : kEnemyW, h = boss ? 224.0f : kEnemyH, ppu = boss ? 64.0f : kVehiclePpu;
    WholeFit f = FitWhole(t, w, h, boss ? 5.0f : 3.6f);
    // For the scout the tip near (243.6, 47.3) on 270 x 144 becomes about (1.21, 0.27).
    return {(f.muzzle.x - w * 0.5f) / ppu, (h * 0.5f - f.muzzle.y) / ppu};
}

}  // namespace game::art

namespace game {
TankArtLayout GetTankArtLayout(int tank) { return art::LayoutOf(tank); }
eng::Vec2 EnemyArtMuzzle(int kind) { return art::WholeMuzzle(kind); }
}  // namespace game
